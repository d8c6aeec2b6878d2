// A loadable module that is no plug-in: it exports no VSTPluginMain.
extern "C" __attribute__((visibility("default"))) int pulsewaneRenderTestSymbol() { return 0; }
