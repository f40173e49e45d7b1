/*
 * Passes the program's fixed identity strings to three platform setters and keeps no state itself.
 */
#include "app/identity.h"

#include "platform/app.h"
#include "platform/java.h"
#include "platform/prefs.h"

namespace Identity {
void Apply() {
    Application::SetIdentifier(kPackage);
    Java::SetRunnableClass(kRunnableClass);
    PrefsStore::SetAppFolder(kDataFolder);
}
}  // namespace Identity
