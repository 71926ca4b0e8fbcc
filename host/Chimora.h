#pragma once
// The `chimora` program around the app: sets up the simulated device, has the platform launch
// the application on it and drives its screen (window, headless, or an automation script).
// It is the platform's application runner (see UIApplication.h); host/entry installs it, so
// that the app's own `main` runs on the simulated device:
//
//   int main(int argc, char** argv) {
//       return UIApplicationMain(argc, argv, std::nullopt, NSStringFromClass<AppDelegate>());
//   }
//
// Answers an exit status for `device init`, `--help`, `--version` and bad options; once the
// app has launched it ends the process itself when the script ends or the window closes.
#include <functional>

int runChimora(int argc, char** argv, const std::function<void()>& launch);
