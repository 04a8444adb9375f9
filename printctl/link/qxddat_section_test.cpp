// The shared section as each build lays it out and names it: other builds' libraries and tools find
// their tables by these offsets and names.
#include "link/qxddat_section.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "link/library_mutex_set.h"
#include "link/print_job_record.h"
#include "link/qxddat.h"

namespace qx::printctl {
namespace {

struct SectionLayoutExpectation {
  size_t size;
  size_t ownTable;  // the table of this build alone: the sorter links, or the second spare block
  size_t printerInfoTable;
  size_t printJobTable;
  size_t printJobRecord;
  std::string_view sectionName;
  std::string_view firstMutex;
  std::string_view seventhMutex;
};

constexpr SectionLayoutExpectation kFullSectionLayout = {
    69832, 18760, 18888, 19144, 1584, "Fendral QXDDAT", "Fendrico Library", "QXW2600D Library SendImagePrint"};
constexpr SectionLayoutExpectation kSecondSectionLayout = {
    26120, 18760, 18824, 19080, 220, "Pelvant QXDDAT", "PELVIX Library", "PELVIX LibraryD"};

TEST(SectionLayoutTest, TheSectionIsTheBuildsOwn) {
  const SectionLayoutExpectation& expected = BuildProfile::kIsSecond ? kSecondSectionLayout : kFullSectionLayout;
  EXPECT_EQ(sizeof(QXDDAT), expected.size);
  if constexpr (BuildProfile::kIsSecond) {
    EXPECT_EQ(offsetof(QXDDAT, SpareBlockD), expected.ownTable);
  } else {
    EXPECT_EQ(offsetof(QXDDAT, ConnectPSInfoTable), expected.ownTable);
  }
  EXPECT_EQ(offsetof(QXDDAT, PrinterInfoTable), expected.printerInfoTable);
  EXPECT_EQ(offsetof(QXDDAT, PrintJobTable), expected.printJobTable);
  EXPECT_EQ(sizeof(PrintJobRecord), expected.printJobRecord);
  EXPECT_EQ(BuildProfile::kSectionName, expected.sectionName);
  EXPECT_EQ(BuildProfile::kLibraryMutexNames[kUsbBusyMutexId], expected.firstMutex);
  EXPECT_EQ(BuildProfile::kLibraryMutexNames[kSeventhMutexId], expected.seventhMutex);
}

}  // namespace
}  // namespace qx::printctl
