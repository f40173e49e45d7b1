// Java threads that post host messages into the game through GameMessages,
// as an ad SDK's threads would: each thread posts its numbered messages
// ("T N") in order, and posts a refused one again after a short pause.
package com.pelmora.skyguard;

import java.util.concurrent.atomic.AtomicLong;

public final class MessagePoster {
    private final Thread[] threads;
    private final AtomicLong refused = new AtomicLong();
    private volatile Throwable failure;

    public MessagePoster(int threadCount, int perThread, String object, String method) {
        threads = new Thread[threadCount];
        for (int t = 0; t < threadCount; ++t) {
            final int id = t;
            threads[t] = new Thread(() -> {
                try {
                    for (int i = 0; i < perThread; ) {
                        if (GameMessages.post(object, method, id + " " + i)) {
                            ++i;
                        } else {
                            refused.incrementAndGet();
                            Thread.sleep(1);
                        }
                    }
                } catch (Throwable e) {
                    failure = e;
                }
            }, "host poster " + t);
        }
    }

    public void start() {
        for (Thread t : threads) t.start();
    }

    /** "running", "done", or what went wrong on a poster thread. */
    public String state() throws InterruptedException {
        for (Thread t : threads) {
            if (t.isAlive()) return "running";
        }
        for (Thread t : threads) t.join();
        return failure == null ? "done" : failure.toString();
    }

    /** How many posts the game refused (each was posted again). */
    public String refusals() {
        return Long.toString(refused.get());
    }

    /** One post from this thread: "true" or "false". */
    public static String postOnce(String object, String method, String text) {
        return Boolean.toString(GameMessages.post(object, method, text));
    }

    /** Posts `count` messages "0".."count-1"; how many the game took. */
    public static String postMany(String object, String method, int count) {
        int taken = 0;
        for (int i = 0; i < count; ++i) {
            if (GameMessages.post(object, method, Integer.toString(i))) ++taken;
        }
        return Integer.toString(taken);
    }
}
