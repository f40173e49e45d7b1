// A host activity that is nothing but the GameHost interface: a proxy whose
// class has exactly the interface's methods, with their parameter types. A
// game call that the interface does not list fails to find its method. It
// counts the calls by method, answers "xiaomi" as the channel, and runs
// runnables at once as the UI thread would.
package com.pelmora.skyguard;

import java.lang.reflect.Proxy;
import java.util.Map;
import java.util.TreeMap;

public final class HostProxy {
    private static final Map<String, Integer> calls = new TreeMap<>();
    private static long total;

    private HostProxy() {}

    /** Makes a proxy the game's host activity (GamePlayer.currentActivity). */
    public static void install() {
        GamePlayer.currentActivity = Proxy.newProxyInstance(
                GameHost.class.getClassLoader(), new Class<?>[] {GameHost.class},
                (proxy, method, args) -> {
                    switch (method.getName()) {
                        case "hashCode": return System.identityHashCode(proxy);
                        case "equals": return proxy == args[0];
                        case "toString": return "HostProxy";
                        default: break;
                    }
                    synchronized (HostProxy.class) {
                        calls.merge(method.getName(), 1, Integer::sum);
                        ++total;
                    }
                    if (method.getName().equals("runOnUiThread")) ((Runnable) args[0]).run();
                    return method.getName().equals("getChannel") ? "xiaomi" : null;
                });
    }

    /** The calls so far, by method: "closeBanner=2 getChannel=1 ...". */
    public static synchronized String calls() {
        StringBuilder s = new StringBuilder();
        for (Map.Entry<String, Integer> e : calls.entrySet()) {
            if (s.length() > 0) s.append(' ');
            s.append(e.getKey()).append('=').append(e.getValue());
        }
        return s.toString();
    }

    public static synchronized String total() {
        return Long.toString(total);
    }
}
