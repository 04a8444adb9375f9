/* Whether the printer simulator that QX_USB_SIM names is there: the libraries see no devices either
 * way, and an example tells a person which it is. */
#ifndef QX_EXAMPLES_SIMULATOR_CHECK_H
#define QX_EXAMPLES_SIMULATOR_CHECK_H

#ifdef __cplusplus
extern "C" {
#endif

/* The path QX_USB_SIM names when nothing answers there; NULL when it is unset or a simulator
 * listens. */
const char* SilentSimulatorPath(void);
/* Prints why no device was found to stderr: no simulator at the path, or no QX_USB_SIM at all; nothing
 * when a simulator answers (it serves no such device). */
void ExplainNoDevices(void);

#ifdef __cplusplus
}
#endif

#endif
