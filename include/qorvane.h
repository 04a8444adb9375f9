/* Qorvane: the printers' USB device interfaces as file handles. The outside interface libraries
 * Qorbel, Qorvist and Qormant offer the same functions. */
/* Cancellation: no function of this library is a cancellation point. A thread cancelled while it is in
 * one (pthread_cancel, of the deferred kind) runs on until the function returns and ends at its next
 * cancellation point after it. */
#ifndef QORVANE_H
#define QORVANE_H

#include "qx_types.h"

#define QX_USB_PATH_BUFFER 256

QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index);
QX_API QXHANDLE QX_CALL UsbOpenCont2(int32_t index, char* outPath);
QX_API QXHANDLE QX_CALL UsbOpenCont3(const char* path);
QX_API QXHANDLE QX_CALL UsbOpenBulk(const char* pipeName, int32_t index);
QX_API QXHANDLE QX_CALL UsbOpenBulk2(const char* pipeName, int32_t index, char* outPath);
QX_API QXHANDLE QX_CALL UsbOpenBulk3(const char* pipeName, const char* path);
QX_API QXBOOL QX_CALL UsbDeviceIoControl(QXHANDLE h, int32_t code, void* in, uint32_t inLen, void* out,
                                         uint32_t outLen, uint32_t* returned);
QX_API int32_t QX_CALL UsbGetDeviceNum(void);
QX_API int32_t QX_CALL UsbGetDeviceInfo(int32_t index, char* hardwareId, char* path);

#endif
