// A java.lang.Runnable whose run() calls a C++ function of the game (made by
// the JNI backend of the Java bridge, which registers the natives). The
// function runs once; it is freed after that run, or when the runnable is
// collected without having run.
package com.pelmora.skyguard;

public final class NativeRunnable implements Runnable {
    private long handle;  // the C++ function; 0 once it has run or been freed

    private NativeRunnable(long handle) {
        this.handle = handle;
    }

    @Override
    public void run() {
        long h = take();
        if (h != 0) run0(h);
    }

    @Override
    @SuppressWarnings({"deprecation", "removal"})
    protected void finalize() throws Throwable {
        try {
            long h = take();
            if (h != 0) release0(h);
        } finally {
            super.finalize();
        }
    }

    private synchronized long take() {
        long h = handle;
        handle = 0;
        return h;
    }

    private static native void run0(long handle);

    private static native void release0(long handle);
}
