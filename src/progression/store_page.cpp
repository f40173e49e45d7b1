/*
 * Builds the app's store page address from a setting and the package identifier, and opens it.
 * Open reads the setting through StoreAddress, passes it with the identifier to Page, which
 * validates both, and hands only a finished address to the platform. Every step before that
 * reports failure as an empty optional with the reason in `error`, which Open logs once.
 */
#include "progression/store_page.h"

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/json.h"
#include "platform/log.h"

namespace {
// Longest accepted store address, scheme and port included, and longest accepted package
// identifier.
constexpr std::size_t kMaxPart = 255;

// Plain ASCII ranges, so the answer does not depend on the locale and bytes of accented letters
// are refused.
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct StoreSetting {
    std::string address;
    template <class V>
    static void Fields(V& v) {
        v("address", &StoreSetting::address);
    }
};

// A part of a log line, cut short: outside text never floods the log.
std::string Shown(std::string_view s) {
    return std::string(s.substr(0, 80)) + (s.size() > 80 ? "..." : "");
}
}  // namespace

namespace StorePage {

bool IsStoreAddress(std::string_view a) {
    constexpr std::string_view scheme = "https://";
    if (a.size() > kMaxPart || a.substr(0, scheme.size()) != scheme) return false;
    std::string_view host = a.substr(scheme.size());
    std::string_view port;
    if (auto colon = host.find(':'); colon != std::string_view::npos) {
        // "shop:443" splits into host "shop" and port "443". A second colon stays in the port and
        // fails the digit test.
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!IsDigit(c)) return false;
    }
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.front() == '-')
        return false;
    // A slash, '?', '@' or space fails here, so even a trailing slash is refused; Page relies on
    // this when it appends its path directly.
    for (char c : host)
        if (!IsAlpha(c) && !IsDigit(c) && c != '.' && c != '-') return false;
    return host.find("..") == std::string_view::npos;
}

bool IsPackageId(std::string_view id) {
    if (id.empty() || id.size() > kMaxPart) return false;
    int names = 0;
    std::size_t start = 0;
    // `<=` gives a trailing dot one more round: for "a.b." `start` reaches 4, the size, and the
    // empty last name is refused. For "a.b" `start` ends at 4, past size 3, with two names
    // counted.
    while (start <= id.size()) {
        std::size_t end = id.find('.', start);
        if (end == std::string_view::npos) end = id.size();
        std::string_view name = id.substr(start, end - start);
        if (name.empty() || !IsAlpha(name.front())) return false;
        for (char c : name)
            if (!IsAlpha(c) && !IsDigit(c) && c != '_') return false;
        ++names;
        start = end + 1;
    }
    return names >= 2;
}

std::optional<std::string> Page(std::string_view storeAddress, std::string_view packageId,
                                std::string& error) {
    if (!IsStoreAddress(storeAddress)) {
        error = "the store address \"" + Shown(storeAddress) + "\" is not https:// and a host name";
        return std::nullopt;
    }
    if (!IsPackageId(packageId)) {
        error = "the package identifier \"" + Shown(packageId) + "\" is not a package name";
        return std::nullopt;
    }
    // The identifier holds only letters, digits, '_' and '.', which stand in
    // a query as they are.
    return std::string(storeAddress) + "/store/apps/details" + "?id=" + std::string(packageId);
}

std::optional<std::string> StoreAddress(std::string& error) {
    std::optional<std::string> text = Assets::ReadText(kSettingPath);
    if (!text) {
        error = std::string(kSettingPath) + ": not found or unreadable";
        return std::nullopt;
    }
    std::string why;
    std::optional<StoreSetting> s = JsonRecord::Read<StoreSetting>(*text, &why);
    if (!s) {
        error = std::string(kSettingPath) + ": " + why;
        return std::nullopt;
    }
    return s->address;
}

bool Open() {
    std::string error;
    std::optional<std::string> address = StoreAddress(error);
    // Page runs only when there is an address, so `error` keeps the reason of whichever step
    // failed.
    std::optional<std::string> page =
        address ? Page(*address, Application::Identifier(), error) : std::nullopt;
    if (!page) {
        Log::Error("store page refused: " + error);
        return false;
    }
    return Application::OpenURL(*page);
}

}  // namespace StorePage
