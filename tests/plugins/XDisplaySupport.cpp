#include "tests/plugins/XDisplaySupport.h"

#include <X11/Xlib.h>

namespace dregbox::plugintest
{
    namespace
    {
        int ignoreXError (Display*, XErrorEvent*)
        {
            return 0;
        }
    } // namespace

    void installXErrorHandler()
    {
        XSetErrorHandler (ignoreXError);
    }
} // namespace dregbox::plugintest
