// The Java native interface host bridge.
#include "host/jni/JniHostBridge.h"

#include <cstdint>
#include <memory>

#include "engine/Log.h"

namespace {

// One argument or the answer, as its signature spells it.
enum class Kind { Void, Boolean, Int, String, Object, Unsupported };

// Reads one type at sig[pos], advancing pos past it.
Kind readType(const std::string& sig, std::size_t& pos) {
    if (pos >= sig.size()) return Kind::Unsupported;
    // Arrays, long, float, double and the other primitives end in `default`, which makes parse()
    // refuse the whole signature.
    const char c = sig[pos++];
    switch (c) {
        case 'V': return Kind::Void;
        case 'Z': return Kind::Boolean;
        case 'I': return Kind::Int;
        case 'L': {
            // An object type runs to its semicolon: for "Ljava/lang/String;" the name between 'L'
            // and ';' is compared, and `pos` ends just past the ';'. Any other class is a plain
            // Object.
            const std::size_t end = sig.find(';', pos);
            if (end == std::string::npos) return Kind::Unsupported;
            const bool isString = sig.compare(pos, end - pos, "java/lang/String") == 0;
            pos = end + 1;
            return isString ? Kind::String : Kind::Object;
        }
        default: return Kind::Unsupported;
    }
}

// `args` and `result` may be half filled when `valid` is false, so check `valid` before reading
// them.
struct ParsedSignature {
    std::vector<Kind> args;
    Kind result = Kind::Unsupported;
    bool valid = false;
};

// "(ILjava/lang/String;)V" gives the arguments Int and String and the result Void. Each early
// return leaves `valid` false.
ParsedSignature parse(const std::string& sig) {
    ParsedSignature parsed;
    if (sig.empty() || sig[0] != '(') return parsed;
    std::size_t pos = 1;
    while (pos < sig.size() && sig[pos] != ')') {
        const Kind kind = readType(sig, pos);
        // Void may stand only as the result, not among the arguments.
        if (kind == Kind::Unsupported || kind == Kind::Void) return parsed;
        parsed.args.push_back(kind);
    }
    // The loop also stops at the end of the string, which means the closing parenthesis was
    // absent.
    if (pos >= sig.size()) return parsed;
    ++pos;
    parsed.result = readType(sig, pos);
    // Exactly one result type must follow the parenthesis; trailing characters make the signature
    // invalid.
    parsed.valid = parsed.result != Kind::Unsupported && pos == sig.size();
    return parsed;
}

// Local references made for one call, deleted when it is done.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
    }
    // A copy would delete the same references a second time.
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    template <class T>
    T keep(T ref) {
        // Null passes through unrecorded, so callers can wrap a JNI call directly and test the
        // result afterwards.
        if (ref) refs_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

// True when an exception was pending. Most JNI functions must not be called while one is, so each
// failed step clears it before going on or returning.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Each value must hold exactly the kind the signature names; nothing is converted between kinds.
// JNI reads the jvalue union by the signature, so filling another member would pass garbage. On
// false, `out` may be partly filled, and strings already made are released by `refs`.
bool convertArgs(JNIEnv* env, LocalRefs& refs, const ParsedSignature& sig, const std::vector<engine::HostValue>& args,
                 std::vector<jvalue>& out) {
    if (args.size() != sig.args.size()) return false;
    out.resize(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        jvalue& v = out[i];
        switch (sig.args[i]) {
            case Kind::Boolean: {
                const bool* b = std::get_if<bool>(&args[i]);
                if (!b) return false;
                v.z = *b ? JNI_TRUE : JNI_FALSE;
                break;
            }
            case Kind::Int: {
                const std::int32_t* n = std::get_if<std::int32_t>(&args[i]);
                if (!n) return false;
                v.i = *n;
                break;
            }
            case Kind::String: {
                const std::string* s = std::get_if<std::string>(&args[i]);
                if (!s) return false;
                // The Java string is a new local reference and must live until the call returns,
                // so `refs` owns it. The text ends at the first zero byte, because c_str() carries
                // no length.
                v.l = refs.keep(env->NewStringUTF(s->c_str()));
                // Null means the string could not be made and an exception is pending.
                if (!v.l) {
                    clearException(env);
                    return false;
                }
                break;
            }
            case Kind::Object: {
                // An empty value stands for Java's null, which is accepted for Object arguments
                // but not for String ones.
                if (std::holds_alternative<std::monostate>(args[i])) {
                    v.l = nullptr;
                    break;
                }
                const engine::HostObject* o = std::get_if<engine::HostObject>(&args[i]);
                if (!o) return false;
                // Borrowed from the caller's HostObject, which keeps it alive during the call. It
                // must not go into `refs`, which would delete a reference it does not own.
                v.l = static_cast<jobject>(o->handle.get());
                break;
            }
            default: return false;
        }
    }
    return true;
}

// A local reference is valid only on its own thread and until the native call ends, so an object
// handed to the engine needs a global one. The caller still owns `local` and deletes it. Null
// gives an empty HostObject.
engine::HostObject globalObject(JavaVM* vm, JNIEnv* env, jobject local) {
    if (!local) return {};
    jobject global = env->NewGlobalRef(local);
    if (!global) return {};
    // The shared pointer deletes the global reference when its last copy goes. That can happen on
    // another thread, and a JNIEnv belongs to one thread, so the deleter captures the VM and asks
    // it for the current thread's env.
    return engine::HostObject{std::shared_ptr<void>(global, [vm](void* ref) {
        JNIEnv* e = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4) == JNI_OK && e) {
            e->DeleteGlobalRef(static_cast<jobject>(ref));
        }
    })};
}

// Calls through `invoke` (a static or an instance call) and converts the answer.
template <class Calls>
engine::HostValue callAndConvert(JavaVM* vm, JNIEnv* env, Kind result, Calls&& calls, const std::string& method) {
    // Stays at its default for a void method, and for an object method that threw.
    engine::HostValue answer;
    switch (result) {
        case Kind::Void: calls.callVoid(); break;
        case Kind::Boolean: {
            const jboolean b = calls.callBoolean();
            // The returned value means nothing after a throw, so the exception is checked before
            // it is used: a method that threw answers false here, 0 for an int and an empty text
            // for a string.
            answer = clearException(env) ? false : (b != JNI_FALSE);
            break;
        }
        case Kind::Int: {
            const jint n = calls.callInt();
            answer = clearException(env) ? std::int32_t{0} : static_cast<std::int32_t>(n);
            break;
        }
        case Kind::String: {
            jobject s = calls.callObject();
            answer = clearException(env) ? std::string() : JniHostBridge::toString(env, static_cast<jstring>(s));
            // toString() has copied the characters, so the reference can go now. These answers are
            // not in `refs`; without this, repeated calls from one long native frame would fill
            // the local reference table.
            if (s) env->DeleteLocalRef(s);
            break;
        }
        case Kind::Object: {
            jobject o = calls.callObject();
            // The global reference is taken while the local one still exists; only then is the
            // local one deleted.
            if (!clearException(env)) answer = globalObject(vm, env, o);
            if (o) env->DeleteLocalRef(o);
            break;
        }
        default: break;
    }
    // The void case has no check of its own, so its exception is cleared here; left pending, it
    // would disturb the next JNI call.
    if (clearException(env)) engine::log("host method %s threw; its answer is ignored", method.c_str());
    return answer;
}

// What a static and an instance call share: the signature is read, the class and method are found
// (through `findMethod`) and the arguments converted; `makeCalls` then gives the calls of its kind. The local
// references made on the way live until the call has returned.
template <class FindMethod, class MakeCalls>
std::optional<engine::HostValue> lookUpAndCall(JavaVM* vm, JNIEnv* e, const std::string& className,
                                               const std::string& method, const std::string& signature,
                                               const std::vector<engine::HostValue>& args, FindMethod&& findMethod,
                                               MakeCalls&& makeCalls) {
    // Parsed before any JNI call, so an unsupported signature costs no lookup. All the nullopt
    // returns below mean the method was not called; one that ran and threw still gives a value.
    const ParsedSignature sig = parse(signature);
    if (!sig.valid) {
        engine::log("host method %s: signature %s is not supported", method.c_str(), signature.c_str());
        return std::nullopt;
    }
    LocalRefs refs(e);
    // FindClass takes the name with slashes, as in "java/lang/String". On failure it returns null
    // and leaves an exception pending, as the method lookup below does.
    jclass cls = refs.keep(e->FindClass(className.c_str()));
    if (!cls) {
        clearException(e);
        return std::nullopt;
    }
    jmethodID id = findMethod(e, cls, method.c_str(), signature.c_str());
    if (!id) {
        clearException(e);
        return std::nullopt;
    }
    std::vector<jvalue> values;
    if (!convertArgs(e, refs, sig, args, values)) {
        engine::log("host method %s: the arguments do not fit %s; not called", method.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Points into `values`, which must stay unchanged until the call has returned. A method
    // without arguments gets null.
    const jvalue* a = values.empty() ? nullptr : values.data();
    auto calls = makeCalls(e, cls, id, a);
    return callAndConvert(vm, e, sig.result, calls, method);
}

}  // namespace

// Asked for anew on each call rather than stored, because a JNIEnv is valid only on its own
// thread. A thread the VM does not know yet is attached first; null means neither way worked.
JNIEnv* JniHostBridge::env() const {
    JNIEnv* env = nullptr;
    const jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        return env;
    }
    return nullptr;
}

// Null and a failed read both give an empty string, so callers cannot tell them from an empty
// text. The bytes are JNI's modified UTF-8, in which a zero character takes two bytes, so the copy
// does not stop early at one.
std::string JniHostBridge::toString(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    std::string out(chars);
    // The characters belong to the VM until released, so they are copied into `out` first.
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

std::optional<engine::HostValue> JniHostBridge::callStatic(const std::string& className, const std::string& method,
                                                           const std::string& signature,
                                                           const std::vector<engine::HostValue>& args) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    return lookUpAndCall(
        vm_, e, className, method, signature, args,
        [](JNIEnv* env, jclass cls, const char* name, const char* sig) { return env->GetStaticMethodID(cls, name, sig); },
        [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* a) {
            // Has the same four member names as the struct in callMethod(), which lets
            // callAndConvert() serve both kinds of call. It holds only borrowed pointers and is
            // used up before lookUpAndCall() returns.
            struct {
                JNIEnv* e;
                jclass c;
                jmethodID m;
                const jvalue* a;
                void callVoid() { e->CallStaticVoidMethodA(c, m, a); }
                jboolean callBoolean() { return e->CallStaticBooleanMethodA(c, m, a); }
                jint callInt() { return e->CallStaticIntMethodA(c, m, a); }
                jobject callObject() { return e->CallStaticObjectMethodA(c, m, a); }
            } calls{env, cls, id, a};
            return calls;
        });
}

std::optional<engine::HostValue> JniHostBridge::callMethod(const engine::HostObject& object,
                                                           const std::string& className, const std::string& method,
                                                           const std::string& signature,
                                                           const std::vector<engine::HostValue>& args) {
    JNIEnv* e = env();
    // An empty object ends here with nullopt, because calling an instance method on a null
    // reference is not allowed in JNI.
    if (!e || !object) return std::nullopt;
    // Borrowed: the caller's `object` holds the reference for as long as this call runs. The
    // object must be an instance of `className`, since the method id is looked up in that class
    // and nothing here compares the two.
    jobject self = static_cast<jobject>(object.handle.get());
    return lookUpAndCall(
        vm_, e, className, method, signature, args,
        [](JNIEnv* env, jclass cls, const char* name, const char* sig) { return env->GetMethodID(cls, name, sig); },
        [self](JNIEnv* env, jclass, jmethodID id, const jvalue* a) {
            // The class is not needed for these calls: they dispatch on the object's real class,
            // so an override in a subclass of `className` is the one that runs.
            struct {
                JNIEnv* e;
                jobject o;
                jmethodID m;
                const jvalue* a;
                void callVoid() { e->CallVoidMethodA(o, m, a); }
                jboolean callBoolean() { return e->CallBooleanMethodA(o, m, a); }
                jint callInt() { return e->CallIntMethodA(o, m, a); }
                jobject callObject() { return e->CallObjectMethodA(o, m, a); }
            } calls{env, self, id, a};
            return calls;
        });
}
