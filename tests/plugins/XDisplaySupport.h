#pragma once

namespace dregbox::plugintest
{
    // A host keeps X errors from ending the process, as toolkits and the framework's own
    // applications do. Under a bare Xvfb no window manager has created atoms such as WM_STATE, and
    // the framework's embedding code then makes requests that the server refuses; without a
    // handler Xlib's default one would end the test program. The errors are harmless and ignored.
    void installXErrorHandler();
} // namespace dregbox::plugintest
