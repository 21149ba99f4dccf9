// The contract suite's service program. Started by the service manager it reports
// "running" and stops when asked. Registered with the argument --never-starts it
// reports "start pending" with a check point that never moves, as a service that hangs
// while starting. Either way it ends by itself after two minutes, so that a test that
// dies leaves nothing running for long.
#include <windows.h>

#include <cstring>

namespace {

bool neverStarts = false;
HANDLE stopRequested = nullptr;
SERVICE_STATUS_HANDLE statusHandle = nullptr;

void Report(DWORD state, DWORD controlsAccepted, DWORD checkPoint, DWORD waitHint) {
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = controlsAccepted;
  status.dwCheckPoint = checkPoint;
  status.dwWaitHint = waitHint;
  SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI HandleControl(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP) {
    Report(SERVICE_STOP_PENDING, 0, 1, 1000);
    SetEvent(stopRequested);
    return NO_ERROR;
  }
  if (control == SERVICE_CONTROL_INTERROGATE) return NO_ERROR;
  return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD argc, char** argv) {
  statusHandle = RegisterServiceCtrlHandlerExA(argc > 0 ? argv[0] : "", HandleControl, nullptr);
  if (!statusHandle) return;
  if (neverStarts) {
    Report(SERVICE_START_PENDING, SERVICE_ACCEPT_STOP, 1, 200);
  } else {
    Report(SERVICE_RUNNING, SERVICE_ACCEPT_STOP, 0, 0);
  }
  WaitForSingleObject(stopRequested, 120000);
  Report(SERVICE_STOPPED, 0, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  neverStarts = argc > 1 && std::strcmp(argv[1], "--never-starts") == 0;
  stopRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  char name[] = "";
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
