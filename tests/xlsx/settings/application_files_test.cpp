// The comparison with the application's files itself: a file equals itself and differs from
// a file of another feature.
#include <gtest/gtest.h>

#include "application_files.h"

namespace quire::test {
namespace {

TEST(ApplicationFiles, AFileEqualsItselfAndNotAnotherFeature) {
    const std::string panes = applicationFile("panes01.xlsx");
    const std::string landscape = applicationFile("landscape01.xlsx");
    if (panes.empty() || landscape.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    EXPECT_EQ(compareWithApplication(panes, panes, {"sheetViews", "pageSetup", "workbook:definedNames"}), "");
    EXPECT_NE(compareWithApplication(landscape, panes, {"sheetViews"}), "");
    EXPECT_NE(compareWithApplication(landscape, panes, {"pageSetup -@r:id"}), "");
}

}  // namespace
}  // namespace quire::test
