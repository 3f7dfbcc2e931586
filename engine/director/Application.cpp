/*
 * Keeps the current application and the context attributes in file-level variables behind static
 * accessors.
 */
#include "director/Application.h"

namespace engine {
namespace {
Application* currentApplication = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    currentApplication = this;
}

Application::~Application() {
    // A newer application may have taken the slot; destroying the older one must not clear it.
    if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::getInstance() {
    return currentApplication;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

}  // namespace engine
