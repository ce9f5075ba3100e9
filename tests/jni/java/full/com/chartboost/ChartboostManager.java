// The ad network's manager as the host offers it, for the JVM test; records into the host class.
package com.chartboost;

import com.trelvangames.Zipquarry;

public class ChartboostManager {
    private static final ChartboostManager instance = new ChartboostManager();

    public static ChartboostManager getInstance() {
        Zipquarry.record("ad getInstance()");
        return instance;
    }

    public void init(String appId, String appSignature) { Zipquarry.record("ad init(" + appId + "," + appSignature + ")"); }
    public void startSession() { Zipquarry.record("ad startSession()"); }
    public void showInterstitial() { Zipquarry.record("ad showInterstitial()"); }
}
