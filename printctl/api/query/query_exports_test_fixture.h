// Tests of the query and setting exports: the library attached with its log on, printers of each
// series on the test's simulator, and the records the search lists for them (the search's fixture).
#pragma once

#include "api/printer_search_test_fixture.h"

namespace qx::testing {

using QueryExportsTest = PrinterSearchTest;

}  // namespace qx::testing
