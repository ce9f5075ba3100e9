// The library's Java native interface entry points: the load hook, which
// installs the JNI host bridge, and the five host callbacks exported under
// the host class's names.
#include <jni.h>

#include "app/HostCallbacks.h"
#include "engine/HostBridge.h"
#include "host/jni/JniHostBridge.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    static JniHostBridge bridge(vm);  // one virtual machine per process; never destroyed
    engine::HostBridge::setShared(&bridge);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_trelvangames_Zipquarry_notifyLoginHasSucceeded(JNIEnv*, jclass) {
    HostCallbacks::notifyLoginHasSucceeded();
}

JNIEXPORT void JNICALL Java_com_trelvangames_Zipquarry_notifyLogoutHasSucceeded(JNIEnv*, jclass) {
    HostCallbacks::notifyLogoutHasSucceeded();
}

JNIEXPORT void JNICALL Java_com_trelvangames_Zipquarry_resultOfPurchaseOperation(JNIEnv* env, jclass, jint result,
                                                                                 jstring productId) {
    HostCallbacks::resultOfPurchaseOperation(result, JniHostBridge::toString(env, productId));
}

JNIEXPORT jstring JNICALL Java_com_trelvangames_Zipquarry_returnSaveString(JNIEnv* env, jclass) {
    return env->NewStringUTF(HostCallbacks::returnSaveString().c_str());
}

JNIEXPORT void JNICALL Java_com_trelvangames_Zipquarry_dataLoaded(JNIEnv* env, jclass, jstring text) {
    HostCallbacks::dataLoaded(JniHostBridge::toString(env, text));
}

}  // extern "C"
