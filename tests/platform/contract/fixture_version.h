/* The version strings of the contract suite's helper program, for its resource script
   and for the tests that read them back. The first translation (German, code page
   1252) has no LegalCopyright; the second (English, Unicode) has every name, with
   other values, so a reader that takes the wrong translation or reads past a missing
   name shows it. */
#pragma once

#define FIXTURE_COMPANY_NAME "Sentrel Contract Fixtures"
#define FIXTURE_FILE_DESCRIPTION "Sleeps until it is ended"
#define FIXTURE_FILE_VERSION "4.2.0.17"
#define FIXTURE_INTERNAL_NAME "sleeper"
#define FIXTURE_ORIGINAL_FILENAME "contract_sleeper.exe"
#define FIXTURE_PRODUCT_NAME "Sentrel Contract Suite"
#define FIXTURE_PRODUCT_VERSION "4.2"

#define FIXTURE_OTHER_COMPANY_NAME "Second Translation Ltd"
