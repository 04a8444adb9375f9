// The search exports of the built library, loaded into a process as an application loads it: the
// records it returns, and what it leaves in the shared section for the other processes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/built_library_path.h"
#include "api/printer_search_test_fixture.h"
#include "platform/library.h"
#include "platform/module.h"
#include "platform/testing/child_process.h"

namespace qx::testing {
namespace {

using InitFunction = int32_t(QX_CALL*)();
using IdentifyFunction = int32_t(QX_CALL*)(QXDIDinfo*, uint32_t);

bool Is(const QXDIDinfo& r, int16_t usbNo, int16_t printerID, const char* serial, uint16_t mediaType) {
  return r.usbNo == usbNo && r.printerID == printerID && std::memcmp(r.serialNo, serial, 6) == 0 &&
         r.mediaType == mediaType;
}

// In the child: the library's search of a dual-deck unit and a printer with its sorter, then the
// connection search and the identification of its records. The exit code names the first
// difference.
QX_CHILD_BODY(SearchThroughTheLibrary) {
  plat::LibraryHandle library = plat::LoadLibraryPath(BuiltLibraryPath());
  if (library == nullptr) return 1;
  auto init = reinterpret_cast<InitFunction>(plat::GetProcAddress(library, "QXUXInit"));
  auto search = reinterpret_cast<ListingExport>(plat::GetProcAddress(library, "QXUXSearchPrinters"));
  auto connect = reinterpret_cast<ListingExport>(plat::GetProcAddress(library, "QXUXConnectionPrinters"));
  auto identify = reinterpret_cast<IdentifyFunction>(plat::GetProcAddress(library, "QXU4GetQXDIDinfo"));
  if (!init || !search || !connect || !identify) return 2;
  init();

  uint32_t sizeNeeded = 0, infoNum = 0;
  if (search(nullptr, 0, &sizeNeeded, &infoNum) != Error_Something || infoNum != 5 || sizeNeeded != 60) return 3;
  std::vector<QXDIDinfo> found(infoNum);
  if (search(found.data(), sizeNeeded, &sizeNeeded, &infoNum) != Error_NoError) return 4;
  const char* const unit = "LB2131";
  if (!Is(found[0], 0, 2131, unit, 0x04) || !Is(found[1], 32, 2133, unit, 0x04) ||
      !Is(found[2], 64, 2132, unit, 0x05))
    return 5;
  if (!Is(found[3], 1, 182, "LB0182", 0x01) || !Is(found[4], 2, 1000, "\0\0\0\0\0\0", 0)) return 6;

  std::vector<QXDIDinfo> listed(infoNum);
  if (connect(listed.data(), sizeNeeded, &sizeNeeded, &infoNum) != Error_NoError || infoNum != 5) return 7;
  if (listed[1].usbNo != 32 || listed[1].printerID != 0) return 8;
  if (identify(listed.data(), infoNum) != Error_NoError) return 9;
  if (std::memcmp(listed.data(), found.data(), found.size() * sizeof(QXDIDinfo)) != 0) return 10;
  return plat::FreeLibrary(library) ? 0 : 11;
}

using SearchThroughLibraryTest = PrinterSearchTest;

TEST_F(SearchThroughLibraryTest, AProcessThatLoadedTheLibrarySearchesAndOthersSeeWhatItLearned) {
  ASSERT_TRUE(Add23("LB2131", 2131, [](sim::Printer23Config& c) {
    c.deck(1).mediaType = 0x04;
    c.deck(2).mediaType = 0x05;
  }));
  ASSERT_TRUE(AddPrinterWithSorter("LB0182", 0x0180, kSorterProductId, std::make_shared<sim::Family4k>(182)));
  EXPECT_EQ(0, RunInChild("SearchThroughTheLibrary"));

  // This process has not searched; the library's search in the other process left its findings.
  char path[256];
  printctl::GetDevicePath(path, 1);
  EXPECT_NE(nullptr, std::strstr(path, "LB0182&0"));
  EXPECT_EQ(2, Link(1).usbNo);
  EXPECT_EQ(0x01, StoredInfo(1).mediaType);
  // And the slots it gave hold here as well.
  const Listing found = Search();
  ASSERT_EQ(Error_NoError, found.result);
  EXPECT_EQ(2131, found.records[0].printerID);
  EXPECT_EQ(1, found.records[3].usbNo);
}

}  // namespace
}  // namespace qx::testing
