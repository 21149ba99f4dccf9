// Every control type, for the window classes that build forms out of them.
#pragma once

#include "ui/buttons.h"
#include "ui/containers.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/images.h"
#include "ui/item_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/progress_bar.h"
#include "ui/status_bar.h"
#include "ui/text_controls.h"
#include "ui/timer.h"
