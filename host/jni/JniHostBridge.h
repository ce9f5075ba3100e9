// engine::HostBridge over the Java native interface: each call finds the class
// and the method anew, converts the arguments from the method's signature,
// calls, clears any Java exception, and converts the answer. A class or
// method that cannot be found answers nullopt and calls nothing.
#pragma once

#include <jni.h>

#include <string>

#include "engine/HostBridge.h"

class JniHostBridge : public engine::HostBridge {
public:
    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    std::optional<engine::HostValue> callStatic(const std::string& className, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<engine::HostValue>& args) override;
    std::optional<engine::HostValue> callMethod(const engine::HostObject& object, const std::string& className,
                                                const std::string& method, const std::string& signature,
                                                const std::vector<engine::HostValue>& args) override;

    JavaVM* vm() const { return vm_; }

    // The calling thread's environment, attaching the thread if it is not yet attached.
    JNIEnv* env() const;

    // A Java string as UTF-8 text; a null string reads as "".
    static std::string toString(JNIEnv* env, jstring text);

private:
    JavaVM* vm_;
};
