// The store page the rating prompt and the rate button open: the store's web
// address (the build's setting in assets/data/store.json), the path
// "/store/apps/details" and the query "?id=" with the app's package
// identifier. Both parts are checked before use, so nothing but a plain store
// address and a package name reaches the opener; a malformed one is refused
// with an error line and nothing is opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace StorePage {
inline constexpr const char* kSettingPath = "data/store.json";

// "https://" and a host name (letters, digits, dots and dashes, an optional
// ":port"), with nothing after it.
[[nodiscard]] bool IsStoreAddress(std::string_view address);
// Dot-separated names of letters, digits and underscores, each starting with
// a letter, at least two of them ("com.pelmora.skyguard").
[[nodiscard]] bool IsPackageId(std::string_view id);
// The page for `storeAddress` and `packageId`; none with the reason in `error`.
[[nodiscard]] std::optional<std::string> Page(std::string_view storeAddress,
                                              std::string_view packageId, std::string& error);
// The store address of the build's setting; none with the reason in `error`.
[[nodiscard]] std::optional<std::string> StoreAddress(std::string& error);
// Opens the app's page from the setting and the app's identifier; false
// (after an error line) when it cannot be built or opened.
bool Open();
}  // namespace StorePage
