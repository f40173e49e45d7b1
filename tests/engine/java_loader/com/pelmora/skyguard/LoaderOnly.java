// A class outside the test JVM's class path, found only through a class
// loader given to the JNI backend.
package com.pelmora.skyguard;

public class LoaderOnly {
    public String hello() {
        return "loaded";
    }
}
