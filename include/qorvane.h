/* Qorvane: the printers' USB device interfaces as handles. The outside interface libraries Qorbel,
 * Qorvist and Qormant offer the same functions.
 *
 * A device is the index-th present interface of the printers' USB driver at the moment of the call,
 * counted from 0 (UsbGetDeviceNum gives the count): nothing is kept between calls, so an index names
 * another device once a device comes or goes; a device path names the same device for as long as it
 * is connected. A device path, as UsbGetDeviceInfo and the ...2 opens give it, is at most 255
 * characters and a terminator: pass path buffers of QX_USB_PATH_BUFFER (256) bytes. A pipe is named by
 * its number: Qorvane's "PIPE01" is the bulk pipe to the printer, "PIPE02" the one from it; no other
 * name opens.
 *
 * Handles. Every open returns a handle the caller owns, or QX_INVALID_HANDLE (-1) when there is no
 * such device, the path (with "\" and the pipe name) does not fit 255 characters, the device is not
 * one of the printers' driver, or the open fails. A handle stays valid until the caller closes it with
 * UsbCloseHandle (qorvane_handles.h, which also reads and writes it); the library does not lock a
 * device, so callers that share one arbitrate among themselves.
 *
 * Threads and blocking. Any thread may call any export at any time; the calls share no state. An
 * enumeration or open takes at most one transfer bound (QX_USB_TRANSFER_TIMEOUT_MS, 30000 ms by
 * default); UsbDeviceIoControl waits for the device's answer within that bound. */
/* Cancellation: no function of this library is a cancellation point. A thread cancelled while it is in
 * one (pthread_cancel, of the deferred kind) runs on until the function returns and ends at its next
 * cancellation point after it. */
#ifndef QORVANE_H
#define QORVANE_H

#include "qx_types.h"

/* The size of a device-path or hardware-ID buffer: 255 characters and a terminator. */
#define QX_USB_PATH_BUFFER 256

/* Opens device index's control channel. UsbOpenCont2 also fills outPath (QX_USB_PATH_BUFFER bytes, or
 * null): set to the empty string first, and to the device's path when the open succeeded. */
QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index);
QX_API QXHANDLE QX_CALL UsbOpenCont2(int32_t index, char* outPath);
/* Opens the control channel of the device at path (a device path, terminated). */
QX_API QXHANDLE QX_CALL UsbOpenCont3(const char* path);
/* Opens the bulk pipe pipeName (required) of device index. UsbOpenBulk2 also fills outPath
 * (QX_USB_PATH_BUFFER bytes, or null): set to the empty string first, and to the device's path as soon
 * as the device is found, before the open, so it holds the path also when the pipe does not open. */
QX_API QXHANDLE QX_CALL UsbOpenBulk(const char* pipeName, int32_t index);
QX_API QXHANDLE QX_CALL UsbOpenBulk2(const char* pipeName, int32_t index, char* outPath);
/* Opens the bulk pipe pipeName of the device at path; with a null pipeName the device's control
 * channel, as UsbOpenCont3. */
QX_API QXHANDLE QX_CALL UsbOpenBulk3(const char* pipeName, const char* path);
/* Passes a control request to the driver on a control-channel handle h: code 0 (and any code but 1 to
 * 4) reads the printer's IEEE 1284 device ID into out, outLen bytes (256 suffice), as the printer sends
 * it: its two-byte length, high byte first, then the text, not terminated; *returned (out) is the
 * number of bytes read, the length bytes included. Codes 1 to 3 pass in and out to the driver's
 * functions 4 to 6; code 4 needs in to be 4 bytes {8-bit value, pad byte, 16-bit value} (0 without a
 * driver call otherwise) and sends them with the pad byte 0. The caller owns the buffers. Non-zero when
 * the driver answered, 0 when it failed or the handle is not open. */
QX_API QXBOOL QX_CALL UsbDeviceIoControl(QXHANDLE h, int32_t code, void* in, uint32_t inLen, void* out,
                                         uint32_t outLen, uint32_t* returned);
/* The number of present devices of the printers' driver; 0 when there are none or they cannot be
 * counted. */
QX_API int32_t QX_CALL UsbGetDeviceNum(void);
/* Reads device index's hardware ID, a text beginning "USB\VID_vvvv&PID_pppp" (hexadecimal vendor and
 * product id), into hardwareId and its device path into path: both buffers of QX_USB_PATH_BUFFER
 * bytes, or null, filled with terminated texts (the ID cut at 255 characters). hardwareId is set to the
 * empty string first. With no device at index, hardwareId stays empty and path is left untouched; with
 * a null hardwareId the path is still filled. Always returns 1: clear both buffers before the call and
 * judge by their contents. */
QX_API int32_t QX_CALL UsbGetDeviceInfo(int32_t index, char* hardwareId, char* path);

#endif
