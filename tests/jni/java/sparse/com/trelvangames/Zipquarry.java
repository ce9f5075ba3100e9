// A host class that lacks some methods (and one with a different signature),
// for the JVM test of skipped calls. There is no ad network class beside it.
package com.trelvangames;

import java.util.ArrayList;
import java.util.List;

public class Zipquarry {
    private static final List<String> calls = new ArrayList<>();

    public static void loadLibrary(String path) { System.load(path); }

    public static synchronized void record(String call) { calls.add(call); }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    // Answers an int, not the boolean the library asks for: not the method it looks up.
    public static int gameServicesIsSignedIn() { record("gameServicesIsSignedIn()I"); return 1; }
    public static void unlockAchievement(String id) { record("unlockAchievement(" + id + ")"); }

    public static native void notifyLoginHasSucceeded();
    public static native void notifyLogoutHasSucceeded();
    public static native void resultOfPurchaseOperation(int result, String productId);
    public static native String returnSaveString();
    public static native void dataLoaded(String save);
}
