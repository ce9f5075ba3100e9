// The one application object of the process.
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
// Remembers the latest application built, without owning it; shared() is null before the first one
// and after that latest one is destroyed.
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance) log("Application: a second application object replaces the first");
    g_instance = this;
}

Application::~Application() {
    // A replaced object must not clear its successor.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::shared() { return g_instance; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

}  // namespace engine
