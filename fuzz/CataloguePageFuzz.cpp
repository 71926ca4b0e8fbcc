// Catalogue page replies, as the list receives them: decoded as JSON, read into records and
// merged into one list page after page, with the rows in view filled. The input is a run of
// replies separated by NUL bytes.
#include "app/catalogue/ToneListController.h"
#include "fuzz/FuzzDevice.h"
#include "platform/foundation/RunLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::shared_ptr<host::DeviceRoot> device;

// Row icons and further pages are fetched as rows come into view. Every fetch goes to a
// proxy on a local port that is bound but never listens: refused at once, so nothing leaves
// the machine or waits for a name lookup.
void refuseEveryFetch() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::abort();
    }
    const std::string proxy = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    ::setenv("http_proxy", proxy.c_str(), 1);
    ::setenv("https_proxy", proxy.c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    // fd stays open for the run: nobody else can take the port.
}

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

size_t objectItems(const Json& reply) {
    size_t n = 0;
    if (const Json* items = reply.get("items")) {
        for (const Json& item : items->items()) {
            n += item.isObject() ? 1 : 0;
        }
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device = fuzzsupport::installDevice();
    refuseEveryFetch();
    RunLoop::main().adoptCurrentThreadAsMain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto list = ToneListController::initWithType(0);
    list->tableView()->setFrame(CGRectMake(0, 0, 320, 130)); // two rows in view

    size_t expected = 0;
    while (true) {
        const size_t end = input.find('\0');
        const std::string_view reply = input.substr(0, end);
        const int32_t pageBefore = list->mPageIndex();
        const size_t recordsBefore = list->mFMInfos().size();
        auto json = Json::parse(reply);
        if (json) {
            list->loadSucessfully(*json);
        } else {
            list->loadFailed({NetError::Code::NotJson, 200, "not JSON"});
        }
        if (json && json->isObject()) {
            expected = (pageBefore == 0 ? 0 : recordsBefore) + objectItems(*json);
            require(list->mPageIndex() == pageBefore + 1);
        } else {
            require(list->mPageIndex() == pageBefore);
        }
        require(list->mFMInfos().size() == expected);
        // Only a "more" row in view asks for the next page at once.
        require(!list->mIsLoading() || (list->mHasMoreData() && !list->mFMInfos().empty()));
        for (const auto& info : list->mFMInfos()) {
            require(!info->mISDownloading());
            (void)ToneListController::sizeText(*info);
        }
        list->tableView()->layoutIfNeeded();
        if (end == std::string_view::npos) {
            break;
        }
        input.remove_prefix(end + 1);
    }
    RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 30);
    device->clearRecords();
    return 0;
}
