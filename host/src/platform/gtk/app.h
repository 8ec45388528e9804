#pragma once

namespace kivora::gtk {

// Sets the application up and runs the window event loop until the window closes.
int run_app(int argc, char** argv);

}  // namespace kivora::gtk
