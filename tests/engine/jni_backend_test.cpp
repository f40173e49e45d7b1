// The JNI backend against an embedded JVM and the test host classes of
// tests/engine/java: classes, static fields, calls with every argument kind,
// results, Java exceptions, runnables, class loaders, other threads, and the
// game's own Java paths end to end.
#ifdef SKYGUARD_JNI

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/identity.h"
#include "engine/java/jni_backend.h"
#include "foundation/host_classes.h"
#include "foundation/utils.h"
#include "host/desktop_host.h"
#include "jni_test_vm.h"
#include "platform/log.h"

#if defined(__SANITIZE_ADDRESS__)
// The embedded JVM is never destroyed, so everything it allocated for itself
// is still held at exit, through its own allocator. The leak checker leaves
// those alone and still reports what the game's code leaks.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer runtime looks this function up by its unmangled name and reads one pattern per
    // line. A leak is dropped when a frame of its allocation stack matches one.
    return "leak:os::malloc\nleak:os::strdup\n";
}
#endif

namespace {

constexpr const char* kActivityClass = "com.pelmora.skyguard.TestActivity";

using jnitest::TestVm;

// The tests share one JVM and one backend, and what they record or log would carry over from one
// to the next. SetUp therefore starts with empty records, and TearDown undoes the settings a test
// may have changed.
class JniBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestVm(), nullptr) << "the embedded JVM did not start";
        backend->SetVm(TestVm());
        Identity::Apply();  // the runnable class
        Java::SetBackend(backend);
        // This lookup already goes through the bridge, so the VM and the backend have to be in
        // place before it.
        activity = Java::GetStaticObject(Java::FindClass(kJavaPlayerClass), kJavaActivityField);
        ASSERT_TRUE(activity);
        // Drops what an earlier test left on the Java side. It is itself a Java call, so the log
        // and the VM output are cleared after it.
        Take();
        log.Clear();
        jnitest::ClearVmOutput();
    }
    void TearDown() override {
        // Nothing the bridge did made checked JNI complain.
        EXPECT_EQ(jnitest::JniWarnings(), std::vector<std::string>{});
        // Utils keeps the plugin it made; without the reset a later test would not see the plugin
        // being set up again.
        vornak::Utils::Reset();
        // The handle is let go while its backend is still installed. The class loader is then
        // reset, because the shared backend would take it into the next test.
        activity = {};
        backend->SetClassLoader(nullptr);
        Java::SetBackend(nullptr);
    }
    // What the Java side recorded since the last take.
    std::string Take() { return Java::CallString(activity, "takeLog").value_or("<no record>"); }
    // The bridge's error lines so far.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    // Raw JNI access for what the bridge does not show, such as a pending exception or whether two
    // references mean the same object.
    JNIEnv* Env() { return jnitest::Env(); }

    std::shared_ptr<JniBackend> backend = JniBackend::Shared();
    LogCapture log;
    JavaObject activity;
};

TEST_F(JniBackendTest, ClassesByNameAndFailuresThatLeaveNoExceptionPending) {
    // Dotted and slashed names are both accepted, and the handle reports the dotted form. The byte
    // 0xff never occurs in valid UTF-8, so that name is refused with a message of the backend's
    // own.
    const struct {
        const char* name;
        const char* found;  // the class's name, or none
        const char* error;  // part of the error otherwise
    } table[] = {
        {"com.example.Missing", nullptr, "java.lang.NoClassDefFoundError: com/example/Missing"},
        {"com.pelmora.skyguard.GamePlayer", "com.pelmora.skyguard.GamePlayer", nullptr},
        {"", nullptr, "no class name"},
        {"com/pelmora/skyguard/TestActivity", "com.pelmora.skyguard.TestActivity", nullptr},
        {"bad\xff", nullptr, "the class name is not valid UTF-8"},
        {"java.lang.String", "java.lang.String", nullptr},
    };
    for (const auto& row : table) {
        std::string error;
        const JavaClass c = backend->FindClass(row.name, error);
        if (row.found) {
            ASSERT_TRUE(c) << row.name << ": " << error;
            EXPECT_EQ(c.Name(), row.found);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(c) << row.name;
            EXPECT_NE(error.find(row.error), std::string::npos) << row.name << ": " << error;
        }
        // With an exception pending, most JNI functions must not be called, so a failed lookup has
        // to clear it before returning.
        EXPECT_FALSE(Env()->ExceptionCheck()) << row.name;
    }
    // Through the bridge, each failure is an error line; so are empty handles
    // and handles of another backend.
    EXPECT_FALSE(Java::FindClass("com.example.Missing"));
    EXPECT_FALSE(Java::GetStaticObject(JavaClass{}, kJavaActivityField));
    EXPECT_FALSE(Java::Call(JavaObject{}, "showToast", {JavaArg("x")}));
    std::string error;
    // Asking the desktop host directly gives a handle that is valid but belongs to the other
    // backend, which is a different case from an empty handle.
    const JavaClass desktopClass = DesktopHost::Shared()->FindClass(kJavaPlayerClass, error);
    ASSERT_TRUE(desktopClass);
    EXPECT_FALSE(Java::GetStaticObject(desktopClass, kJavaActivityField));
    const std::vector<std::string> errors = Errors();
    // One line each for the missing class, the empty class, the empty object and the foreign
    // class. The lookups in the loop asked the backend itself, which hands its error back instead
    // of logging it.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(
        errors[0].find("FindClass com.example.Missing failed: java.lang.NoClassDefFoundError"),
        std::string::npos);
    EXPECT_NE(errors[3].find("the class is not one of the JNI backend"), std::string::npos)
        << errors[3];
}

TEST_F(JniBackendTest, StaticObjectFieldsOfAnyType) {
    const JavaClass player = Java::FindClass(kJavaPlayerClass);
    ASSERT_TRUE(player);
    // Fields are found by name, whatever type they are declared with. A field holding null is a
    // success with an empty object, whose class name is the empty string.
    const struct {
        const char* field;
        bool ok;
        const char* text;  // the object's class, or part of the error
    } table[] = {
        {"currentActivity", true, kActivityClass},  // declared Object
        {"typedActivity", true, kActivityClass},    // declared TestActivity
        {"noActivity", true, ""},                   // null
        {"level", false, "field level is an int, not an object"},
        {"notStatic", false, "field notStatic is not static"},
        {"missing", false, "no field missing: java.lang.NoSuchFieldException: missing"},
        {"", false, "no field name"},
    };
    for (const auto& row : table) {
        // The backend's own result is read here because it keeps a null field (ok, no object)
        // apart from a failure with its error text.
        const JavaResult r = backend->GetStaticObject(player, row.field);
        EXPECT_EQ(r.ok, row.ok) << row.field << ": " << r.error;
        if (row.ok)
            EXPECT_EQ(r.object.ClassName(), row.text) << row.field;
        else
            EXPECT_EQ(r.error, row.text) << row.field;
    }
    const JavaObject typed = Java::GetStaticObject(player, "typedActivity");
    // The two handles are separate references to one Java object, so they have to be compared by
    // the JVM and not by value.
    EXPECT_TRUE(Env()->IsSameObject(JniBackend::Handle(typed), JniBackend::Handle(activity)));
}

TEST_F(JniBackendTest, CallsReachJavaWithTheirValues) {
    JavaObject plugin = Java::New("com.pelmora.utilslibrary.Utils");
    ASSERT_TRUE(plugin);
    // The rows cover the ends of each kind: the smallest 32-bit int, an empty list, an empty
    // string, text outside ASCII, and an empty object handle, which arrives in Java as null.
    const struct {
        JavaObject target;
        const char* method;
        JavaArgs args;
        const char* record;
    } table[] = {
        {activity, "showRewardVideo", {JavaArg(101)}, "showRewardVideo(101)"},
        {activity,
         "showRewardVideo",
         {JavaArg(std::numeric_limits<std::int32_t>::min())},
         "showRewardVideo(-2147483648)"},
        {activity,
         "initRewardVideo",
         {JavaArg("945"), JavaArg("16123"), JavaArg(7), JavaArg(-1)},
         "initRewardVideo(945,16123,7,-1)"},
        {activity,
         "initNativeBanner",
         {JavaArg(std::vector<std::string>{"a", "b c", "横幅"}), JavaArg("16120"), JavaArg(0),
          JavaArg(-1)},
         "initNativeBanner([a, b c, 横幅],16120,0,-1)"},
        {activity,
         "initNativeBanner",
         {JavaArg(std::vector<std::string>{}), JavaArg(""), JavaArg(0), JavaArg(0)},
         "initNativeBanner([],,0,0)"},
        {activity, "tdEvent", {JavaArg("evt_win"), JavaArg("1:1")}, "tdEvent(evt_win,1:1)"},
        {activity, "showToast", {JavaArg("你好，世界😀")}, "showToast(你好，世界😀)"},
        {activity, "greet", {JavaArg(activity)}, "greet(TestActivity)"},
        {activity, "greet", {JavaArg(JavaObject{})}, "greet(null)"},
        {plugin, "SetActivity", {JavaArg(activity)}, "Utils.SetActivity(TestActivity)"},
        {plugin, "Toast", {JavaArg("再见")}, "Utils.Toast(再见)"},
    };
    for (const auto& row : table) {
        EXPECT_TRUE(Java::Call(row.target, row.method, row.args)) << row.record;
        // Taking the record also empties it, so each row sees only its own call.
        EXPECT_EQ(Take(), row.record);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(JniBackendTest, TextCrossesAsUtf16BothWays) {
    // JNI's modified UTF-8 writes the emoji as two surrogates and a zero character as two bytes,
    // so plain UTF-8 cannot go through it unchanged. The explicit length of 3 keeps the zero
    // inside the string.
    const struct {
        std::string text;
        const char* codePoints;  // as Java counts them
    } table[] = {
        {"你好😀", "4f60 597d 1f600"},
        {std::string("a\0b", 3), "61 0 62"},
        {"", ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(Java::CallString(activity, "codePoints", {JavaArg(row.text)}), row.codePoints);
    EXPECT_EQ(Java::CallString(activity, "sample"), "你好😀");
    // Half a surrogate pair has no UTF-8 form, so it comes back as U+FFFD, the bytes EF BF BD. The
    // expected literal is split because b is a hex digit and would otherwise be read as part of
    // the last escape.
    EXPECT_EQ(Java::CallString(activity, "loneSurrogate"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(JniBackendTest, ResultsAndTheMostSpecificOverload) {
    EXPECT_EQ(Java::CallString(activity, "getChannel"), "test-channel");
    // pick has a String and an Object overload. A null fits both, and String wins as the more
    // specific one, following Java's own rule; a list is no String and goes to Object.
    EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg("s")}), "String");
    EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(activity)}), "Object");
    EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(JavaObject{})}), "String");
    EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(std::vector<std::string>{})}), "Object");
    // A null object is an ordinary empty result: the check at the end of the test finds no error
    // line for it. A null where a string is asked for counts as a failure instead.
    EXPECT_FALSE(Java::CallObject(activity, "nothing"));
    EXPECT_EQ(Java::CallObject(activity, "self").ClassName(), kActivityClass);

    const JavaClass toastClass = Java::FindClass("android.widget.Toast");
    const JavaObject toast = Java::CallStaticObject(toastClass, "makeText",
                                                    {JavaArg(activity), JavaArg("三"), JavaArg(0)});
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast.ClassName(), "android.widget.Toast");
    EXPECT_TRUE(Java::Call(toast, "show"));
    EXPECT_EQ(Take(), "Toast.makeText(TestActivity,三,0)|Toast.show(三)");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(JniBackendTest, CallsFoundOnceGoStraightToTheirMethodAndTheClassGoesWithItsHandles) {
    // Each kind of call a second time comes from the class's table, to the
    // same overload as the search found.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg("s")}), "String");
        EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(activity)}), "Object");
        EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(JavaObject{})}), "String");
        EXPECT_EQ(Java::CallString(activity, "pick", {JavaArg(std::vector<std::string>{})}),
                  "Object");
        // level is found but returns an int. This call and the next one fail in both rounds, so
        // the remembered result has to refuse them just as the search did.
        EXPECT_FALSE(Java::CallString(activity, "level").has_value());
        EXPECT_FALSE(Java::Call(activity, "showRewardVideo", {JavaArg("101")}));
        EXPECT_TRUE(Java::New(kActivityClass));
    }
    const std::vector<std::string> errors = Errors();
    // Two failures in each of two rounds, so the lines of the second round stand at 2 and 3 and
    // must repeat those at 0 and 1 word for word.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], errors[2]);
    EXPECT_EQ(errors[1], errors[3]);
    EXPECT_NE(errors[0].find("it returns int, not a string"), std::string::npos) << errors[0];

    // A class's table holds the class while a handle of it or of its
    // objects lives, and lets it go with the last of them.
    const long base = jnitest::CountJniReferences().globals;
    ASSERT_GE(base, 0) << "the JNI references could not be counted";
    {
        const JavaClass player = Java::FindClass(kJavaPlayerClass);
        ASSERT_TRUE(player);
        EXPECT_EQ(jnitest::CountJniReferences().globals, base + 2);  // the handle, its class
        const JavaObject typed = Java::GetStaticObject(player, "typedActivity");
        EXPECT_EQ(Java::CallString(typed, "getChannel"), "test-channel");
        // Only the new object adds a reference. The call to getChannel adds none, since the
        // activity handle already keeps the table of that class alive.
        EXPECT_EQ(jnitest::CountJniReferences().globals,
                  base + 3);  // its class's table is the activity's
    }
    EXPECT_EQ(jnitest::CountJniReferences().globals, base);
}

TEST_F(JniBackendTest, JavaExceptionsAreErrorLinesAndTheNextCallWorks) {
    EXPECT_FALSE(Java::Call(activity, "fail", {JavaArg("boom")}));
    // The exception is cleared before the failed call returns; otherwise the next JNI call would
    // run with it still pending.
    EXPECT_FALSE(Env()->ExceptionCheck());
    EXPECT_EQ(Java::CallString(activity, "getChannel"), "test-channel");
    EXPECT_FALSE(Java::New(kActivityClass, {JavaArg("refused")}));
    EXPECT_TRUE(Java::New(kActivityClass));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    // The line names the class and method, or "new" and the class for a constructor, followed by
    // the Java exception with its message.
    EXPECT_EQ(errors[0], "Java: " + std::string(kActivityClass) +
                             ".fail failed: java.lang.IllegalStateException: boom");
    EXPECT_EQ(errors[1], "Java: new " + std::string(kActivityClass) +
                             " failed: java.lang.IllegalArgumentException: refused");
}

TEST_F(JniBackendTest, WrongCallsAreErrorLinesThatReachNothing) {
    const JavaClass activityClass = Java::FindClass(kActivityClass);
    const JavaObject plugin = Java::New("com.pelmora.utilslibrary.Utils");
    ASSERT_TRUE(plugin);
    DesktopHost& desktop = *DesktopHost::Shared();
    std::string error;
    const JavaObject desktopObject =
        desktop.GetStaticObject(desktop.FindClass(kJavaPlayerClass, error), kJavaActivityField)
            .object;
    ASSERT_TRUE(desktopObject);
    // Drops what the preparation above may have recorded or logged, so the empty record checked at
    // the end speaks for the table alone.
    Take();
    log.Clear();
    using Call = std::function<bool()>;
    // Wraps the call so that it runs in the loop and not while the table is built. The arguments
    // are captured by value because they must outlive this function.
    auto call = [this](const char* method, JavaArgs args) -> Call {
        return [this, method, args] { return Java::Call(activity, method, args); };
    };
    // The rows hold functions because they enter the bridge by different ways: instance and static
    // calls, string and object results, and constructors. Arguments and list elements are counted
    // from 1. The bytes ED A0 80 encode a lone surrogate, which valid UTF-8 does not allow.
    const struct {
        Call call;
        const char* error;
    } table[] = {
        {call("showRewardVideo", {JavaArg("101")}),
         "no public instance method showRewardVideo takes (String)"},
        {call("showRewardVideo", {}), "no public instance method showRewardVideo takes ()"},
        {call("noSuchMethod", {}), "no public method noSuchMethod"},
        {call("collect", {}), "no public instance method collect takes ()"},
        {call("greet", {JavaArg(plugin)}), "no public instance method greet takes (Object)"},
        {call("greet", {JavaArg(desktopObject)}),
         "argument 1 is an object of another Java backend"},
        {call("showToast", {JavaArg("bad\xc3")}), "argument 1 is not valid UTF-8"},
        {call("initNativeBanner", {JavaArg(std::vector<std::string>{"ok", "\xed\xa0\x80"}),
                                   JavaArg("x"), JavaArg(0), JavaArg(0)}),
         "argument 1 element 2 is not valid UTF-8"},
        {call("runOnUiThread", {JavaArg(JavaRunnable{})}), "argument 1 is an empty runnable"},
        {call("", {}), "no method name"},
        {[&] { return Java::CallStatic(activityClass, "showToast", {JavaArg("x")}); },
         "no public static method showToast takes (String)"},
        {[&] { return Java::CallString(activity, "showToast", {JavaArg("x")}).has_value(); },
         "it returns void, not a string"},
        {[&] { return Java::CallString(activity, "level").has_value(); },
         "it returns int, not a string"},
        {[&] { return bool(Java::CallObject(activity, "level")); },
         "it returns int, not an object"},
        {[&] { return Java::CallString(activity, "nullText").has_value(); },
         "it returned null, not a string"},
        {[&] { return Java::CallString(activity, "self").has_value(); },
         "it returned a com.pelmora.skyguard.TestActivity, not a string"},
        {[&] { return bool(Java::New(kActivityClass, {JavaArg(1)})); },
         "no public constructor takes (int)"},
    };
    for (const auto& row : table) {
        // Each row has to produce exactly one error line, so the line of the row before must be
        // gone.
        log.Clear();
        EXPECT_FALSE(row.call()) << row.error;
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << row.error;
        EXPECT_NE(errors[0].find(std::string("failed: ") + row.error), std::string::npos)
            << errors[0];
        EXPECT_FALSE(Env()->ExceptionCheck()) << row.error;
    }
    EXPECT_EQ(Take(), "");  // no host method ran
}

TEST_F(JniBackendTest, RunnablesRunTheirFunctionOnceAndAreFreed) {
    int runs = 0;
    auto token = std::make_shared<int>(0);  // alive while a runnable holds its function
    std::weak_ptr<int> watch = token;
    ASSERT_TRUE(
        Java::Call(activity, "runOnUiThread", {JavaArg(JavaRunnable([&runs, token] { ++runs; }))}));
    // Drops the test's own copy, so from here on only the runnable's function can keep the value
    // alive.
    token.reset();
    // The test activity runs the runnable before runOnUiThread returns, so there is nothing to
    // wait for.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Take(), "runOnUiThread");

    // Run twice from Java: the function runs once and is freed after it.
    token = std::make_shared<int>(0);
    watch = token;
    ASSERT_TRUE(Java::Call(activity, "keep", {JavaArg(JavaRunnable([&runs, token] { ++runs; }))}));
    token.reset();
    // Java still holds the runnable, so its function must not have been freed although the call
    // that passed it has returned.
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(Java::Call(activity, "runKept"));
    ASSERT_TRUE(Java::Call(activity, "runKept"));
    // One run from the first part and one from here: the second runKept finds the function already
    // used up and does nothing.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(watch.expired());

    // Never run: freed when Java collects the runnable.
    token = std::make_shared<int>(0);
    watch = token;
    ASSERT_TRUE(Java::Call(activity, "keep", {JavaArg(JavaRunnable([&runs, token] { ++runs; }))}));
    token.reset();
    ASSERT_TRUE(Java::Call(activity, "dropKept"));
    const JavaClass activityClass = Java::FindClass(kActivityClass);
    // A JVM does not promise to free an object on the first request, so the collection is asked
    // for up to 20 times and stops once the function is gone.
    for (int i = 0; i < 20 && !watch.expired(); ++i)
        ASSERT_TRUE(Java::CallStatic(activityClass, "collect"));
    EXPECT_TRUE(watch.expired());
    // Freeing a runnable that never ran must not call its function, so the count stays where it
    // was.
    EXPECT_EQ(runs, 2);

    // A function that throws is an error line; Java goes on.
    ASSERT_TRUE(Java::Call(activity, "runOnUiThread",
                           {JavaArg(JavaRunnable([] { throw std::runtime_error("no toast"); }))}));
    // A C++ exception must not unwind through Java frames. It is caught on the native side and
    // logged, and the call that ran the runnable still succeeds.
    EXPECT_EQ(Errors(), std::vector<std::string>{"Java: a runnable failed: no toast"});
}

TEST_F(JniBackendTest, ClassLoaderFindsClassesTheSystemOneCannot) {
    const char* name = "com.pelmora.skyguard.LoaderOnly";
    std::string error;
    // Asked of the backend directly, so this expected failure leaves no line in the log that is
    // compared below.
    EXPECT_FALSE(backend->FindClass(name, error));
    const JavaObject loader = Java::CallStaticObject(Java::FindClass(kActivityClass), "loaderFor",
                                                     {JavaArg(SKYGUARD_JNI_LOADER_PATH)});
    ASSERT_TRUE(loader);
    // An object of the wrong type is refused with an error line before a real loader is set.
    EXPECT_FALSE(backend->SetClassLoader(JniBackend::Handle(activity)));  // no class loader
    EXPECT_EQ(Errors(),
              std::vector<std::string>{
                  "Java: the class loader could not be set: it is no java.lang.ClassLoader"});
    ASSERT_TRUE(backend->SetClassLoader(JniBackend::Handle(loader)));
    EXPECT_EQ(Java::CallString(Java::New(name), "hello"), "loaded");
    // The game's classes and runnables still resolve through it.
    int runs = 0;
    EXPECT_TRUE(
        Java::Call(activity, "runOnUiThread", {JavaArg(JavaRunnable([&runs] { ++runs; }))}));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(backend->SetClassLoader(nullptr));
    // The class was found a moment ago, yet it must be unknown again once the loader is gone: a
    // lookup may not answer from what the old loader found.
    EXPECT_FALSE(backend->FindClass(name, error));
}

TEST_F(JniBackendTest, OtherThreadsAreAttached) {
    bool ok = false;
    std::string channel;
    // A JNIEnv is valid only on its own thread, and this one is new to the JVM, so the bridge has
    // to attach it before the first call.
    std::thread t([&] {
        ok = Java::Call(activity, "showToast", {JavaArg("from a thread")});
        // A handle made and dropped on this thread releases its reference here.
        channel = Java::CallString(
                      Java::GetStaticObject(Java::FindClass(kJavaPlayerClass), kJavaActivityField),
                      "getChannel")
                      .value_or("");
    });
    // The results are read only after the join, so the thread has finished writing them.
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(channel, "test-channel");
    EXPECT_EQ(Take(), "showToast(from a thread)");
}

TEST_F(JniBackendTest, TheGamesJavaPathsEndToEnd) {
    vornak::Utils::Toast("你好");
    EXPECT_TRUE(vornak::Utils::PluginReady());
    EXPECT_EQ(vornak::Utils::Plugin().ClassName(), "com.pelmora.utilslibrary.Utils");
    // The first toast makes the plugin and hands it the activity. The toast itself is made inside
    // the runnable, which is why runOnUiThread is recorded ahead of makeText and show.
    EXPECT_EQ(Take(),
              "Utils.SetActivity(TestActivity)|runOnUiThread|Toast.makeText(TestActivity,你好,0)|"
              "Toast.show(你好)");
    vornak::Utils::Toast("再见");  // the plugin is made once
    EXPECT_EQ(Take(), "runOnUiThread|Toast.makeText(TestActivity,再见,0)|Toast.show(再见)");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace

#endif  // SKYGUARD_JNI
