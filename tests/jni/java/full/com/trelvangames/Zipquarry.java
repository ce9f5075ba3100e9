// The host activity's class as the game's library sees it, for the JVM test:
// every static method the library calls records its name and arguments, and
// the library's callbacks are declared native.
package com.trelvangames;

import java.util.ArrayList;
import java.util.List;

public class Zipquarry {
    private static final List<String> calls = new ArrayList<>();
    public static boolean signedIn = true;
    public static boolean throwOnShowAchievements = false;

    public static void loadLibrary(String path) { System.load(path); }

    public static synchronized void record(String call) { calls.add(call); }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static void gameServicesSignIn() { record("gameServicesSignIn()"); }
    public static void gameServicesSignOut() { record("gameServicesSignOut()"); }
    public static boolean gameServicesIsSignedIn() { record("gameServicesIsSignedIn()"); return signedIn; }
    public static void unlockAchievement(String id) { record("unlockAchievement(" + id + ")"); }
    public static void incrementAchievement(String id, int steps) { record("incrementAchievement(" + id + "," + steps + ")"); }
    public static void updateTopScoreLeaderboard(String id, int score) {
        record("updateTopScoreLeaderboard(" + id + "," + score + ")");
    }
    public static void showAchievements() {
        record("showAchievements()");
        if (throwOnShowAchievements) throw new IllegalStateException("no achievements screen");
    }
    public static void showLeaderboards(String id) { record("showLeaderboards(" + id + ")"); }
    public static void updateState(String save) { record("updateState(" + save + ")"); }
    public static void purchaseItem(String product) { record("purchaseItem(" + product + ")"); }
    public static String getPriceWithString(int pack) {
        record("getPriceWithString(" + pack + ")");
        if (pack == 0) return "0,99 \u20ac";
        if (pack == 1) return "1.99 $";
        return null;
    }

    public static native void notifyLoginHasSucceeded();
    public static native void notifyLogoutHasSucceeded();
    public static native void resultOfPurchaseOperation(int result, String productId);
    public static native String returnSaveString();
    public static native void dataLoaded(String save);

    // The host's side of the callbacks, as the activity would make them.
    public static String exerciseCallbacks() {
        dataLoaded("35;412;1;17;");
        dataLoaded(null);
        notifyLoginHasSucceeded();
        notifyLogoutHasSucceeded();
        resultOfPurchaseOperation(1, "coins_pack_1");
        resultOfPurchaseOperation(0, null);
        return returnSaveString();
    }
}
