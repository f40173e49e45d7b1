// A stand-in of android.content.res.AssetManager with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.content.res;

import java.io.IOException;
import java.io.InputStream;

public final class AssetManager {
    public String[] list(String path) throws IOException {
        throw new RuntimeException("stand-in");
    }

    public InputStream open(String fileName) throws IOException {
        throw new RuntimeException("stand-in");
    }
}
