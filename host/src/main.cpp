/*
 * Process entry point; the exit status is whatever run_app returns.
 */
#include "platform/gtk/app.h"

int main(int argc, char** argv) { return kivora::gtk::run_app(argc, argv); }
