/*
 * Answers the Java bridge from memory, so code that calls Java runs without a Java machine.
 * FindClass and GetStaticObject hand out named handles and leave no line in `calls`; NewObject and
 * Invoke each append one, built with Target and ArgsText. With then picks lines by how they start,
 * so a change to that text format also changes which prefixes match.
 */
#include "support/recording_host.h"

#include "foundation/host_classes.h"

namespace {

class Handle final : public JavaRef {
public:
    using JavaRef::JavaRef;
    std::string text;  // a toast's message
};

// An Int 5 and a String "a" give 5,"a". An empty string still adds its two quotes, so the comma
// test on `out` holds after it. Quotes inside a string are not escaped.
std::string ArgsText(const JavaArgs& args) {
    std::string out;
    for (const JavaArg& a : args) {
        if (!out.empty()) out += ",";
        switch (a.GetKind()) {
            case JavaArg::Kind::Int:
                out += std::to_string(a.Int());
                break;
            case JavaArg::Kind::String:
                out += "\"" + a.String() + "\"";
                break;
            case JavaArg::Kind::StringArray: {
                out += "[";
                for (std::size_t i = 0; i < a.StringArray().size(); ++i)
                    out += (i ? ",\"" : "\"") + a.StringArray()[i] + "\"";
                out += "]";
                break;
            }
            case JavaArg::Kind::Object:
                out += a.Object() ? a.Object().ClassName() : "null";
                break;
            case JavaArg::Kind::Runnable:
                out += "<runnable>";
                break;
        }
    }
    return out;
}

// "ToastObject" is the class name Invoke gives to what makeText returns, which keeps calls on a
// toast apart from static calls on its class.
std::string Target(const std::string& className) {
    if (className == "Activity") return "activity";
    if (className == "com.pelmora.utilslibrary.Utils") return "plugin";
    if (className == "android.widget.Toast") return "Toast";
    if (className == "ToastObject") return "toast";
    return className;
}

}  // namespace

std::vector<std::string> RecordingHost::With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

JavaClass RecordingHost::FindClass(const std::string& name, std::string& error) {
    if (name == kJavaPlayerClass || name == "com.pelmora.utilslibrary.Utils" ||
        name == "android.widget.Toast")
        return JavaClass(std::make_shared<Handle>(name));
    error = "no class " + name;
    return {};
}

JavaResult RecordingHost::GetStaticObject(const JavaClass& cls, const std::string& field) {
    JavaResult r;
    if (cls.Name() != kJavaPlayerClass || field != kJavaActivityField) {
        r.error = "no field " + field;
        return r;
    }
    r.ok = true;
    // Without an activity the read still succeeds, but with an empty object.
    if (hasActivity) r.object = JavaObject(std::make_shared<Handle>("Activity"));
    return r;
}

JavaResult RecordingHost::NewObject(const JavaClass& cls, const JavaArgs& args) {
    JavaResult r;
    // Recorded before the failure check, so failed attempts count too: with failPluginCreations at
    // 2, three tries leave three lines and only the third succeeds.
    calls.push_back(Target(cls.Name()) + ".<init>(" + ArgsText(args) + ")");
    if (failPluginCreations > 0) {
        --failPluginCreations;
        r.error = "constructor threw";
        return r;
    }
    r.ok = true;
    r.object = JavaObject(std::make_shared<Handle>(cls.Name()));
    return r;
}

// `obj` wins over `cls`; when `obj` is null, `cls` must not be.
JavaResult RecordingHost::Invoke(const JavaObject* obj, const JavaClass* cls,
                                 const std::string& method, const JavaArgs& args, JavaReturn ret) {
    std::string target = Target(obj ? obj->ClassName() : cls->Name());
    // After makeText with "Hi" as second argument, show is recorded as toast("Hi").show().
    if (auto* h = obj ? dynamic_cast<const Handle*>(obj->Ref().get()) : nullptr;
        h && target == "toast")
        target += "(\"" + h->text + "\")";
    calls.push_back(target + "." + method + "(" + ArgsText(args) + ")");
    JavaResult r;
    r.ok = true;
    if (method == "getChannel") r.text = channel;
    if (method == "makeText") {
        auto toast = std::make_shared<Handle>("ToastObject");
        toast->text = args.size() > 1 ? args[1].String() : "";
        r.object = JavaObject(toast);
    }
    // Runs before Invoke returns, so calls the runnable makes are recorded after the runOnUiThread
    // line.
    if (method == "runOnUiThread" && !args.empty() && args[0].Runnable()) args[0].Runnable()();
    (void)ret;
    return r;
}
