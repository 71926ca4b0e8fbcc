#include "app/core/SharedStates.h"
#include "app/screens/MainViewController.h"
#include "app/transfers/DownloadManager.h"
#include "app/transfers/Preplayer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/SocialShare.h"
#include "platform/kits/UsageReport.h"
#include "platform/uikit/UIApplication.h"

#include <gtest/gtest.h>

namespace {

// Each case starts from a fresh application: what a case left in the shared objects (lists
// still observing activation, the download manager keeping its delegates) would otherwise
// answer in the cases after it, and a case would pass or fail by the order it ran in.
// A new shared object of the app belongs here.
class ForgetSharedObjects : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        UIApplication::sharedApplication()->resetForTesting();
        SharedStates::resetSharedForTesting();
        MainViewController::resetSharedForTesting();
        DownloadManager::resetSharedForTesting();
        Preplayer::resetSharedForTesting();
        UsageReport::resetSharedForTesting();
        SocialShare::resetSharedForTesting();
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetSharedObjects);
    RunLoop::main().adoptCurrentThreadAsMain();
    return RUN_ALL_TESTS();
}
