/* Qorvane's handles: the transfers on, and the closing of, the control channels and bulk pipes that the
 * opens of qorvane.h (UsbOpenCont*, UsbOpenBulk*) return. A device I/O control on a control channel is
 * UsbDeviceIoControl of qorvane.h. Exported by libqorvane, as qorvane.h's functions are. Compiles as
 * C99 and as C++11 and later.
 *
 * A handle is an entry of the SDK's own handle table, not a file descriptor of the process: never pass it
 * to close(), read() or write(), and never pass a file descriptor to these calls.
 *
 * Every transfer is bounded: QX_USB_TRANSFER_TIMEOUT_MS in the environment (a positive whole number of
 * milliseconds, read at every call; default 30000) is the longest a call waits for the device, the
 * sending of the request and the device's answer together. A call that passes it fails; the handle
 * stays usable for the next transfer. Any thread may call these functions. */
#ifndef QORVANE_HANDLES_H
#define QORVANE_HANDLES_H

#include "qx_types.h"

/* UsbReadFile: one read transfer from the bulk-in pipe `h` ("PIPE02" of UsbOpenBulk*).
 *   h       in: a handle of a bulk-in pipe from one of Qorvane's opens.
 *   buffer  out: the caller's memory of at least `size` bytes that receives the bytes read; may be
 *           null only when `size` is 0.
 *   size    in: the most bytes wanted. The device may answer fewer (a short transfer), and a read
 *           through the simulator asks for at most 67108848 bytes at a time: read again for the rest.
 *   got     out: the number of bytes placed in `buffer` (0 on failure); may be null when not wanted.
 * Result: non-zero when the device answered; `*got` then says how many bytes came, possibly fewer than
 * `size`. 0 when `h` is not an open handle or not a pipe that can be read, when `buffer` is null with a
 * non-zero `size`, when the device is gone or refused the transfer, or when nothing came within the
 * bound.
 * Blocks until the device has data to give, at most QX_USB_TRANSFER_TIMEOUT_MS. */
QX_API QXBOOL QX_CALL UsbReadFile(QXHANDLE h, void* buffer, uint32_t size, uint32_t* got);

/* UsbWriteFile: one write transfer of `size` bytes to the bulk-out pipe `h` ("PIPE01" of UsbOpenBulk*).
 *   h        in: a handle of a bulk-out pipe from one of Qorvane's opens.
 *   data     in: the `size` bytes to send, read only during the call; may be null only when `size` is 0
 *            (a transfer of no bytes).
 *   size     in: the number of bytes; the simulator takes at most 67108848 in one transfer and a larger
 *            write fails without sending anything (write such data in parts).
 *   written  out: the number of bytes the device took (0 on failure); may be null when not wanted.
 * Result: non-zero when the device took the transfer; `*written` may then be less than `size` when the
 * device took only part of it (send the rest again). 0 when `h` is not an open handle or not a pipe that
 * can be written, when `data` is null with a non-zero `size`, when `size` is more than one transfer
 * carries, when the device is gone or refused the transfer, or when it did not take it within the bound.
 * Blocks until the device has taken the data, at most QX_USB_TRANSFER_TIMEOUT_MS. */
QX_API QXBOOL QX_CALL UsbWriteFile(QXHANDLE h, const void* data, uint32_t size, uint32_t* written);

/* UsbCloseHandle: closes a handle of one of Qorvane's opens; every handle they return is the caller's
 * to close once, with this call.
 *   h  in: the handle.
 * Result: non-zero when the handle was open and is now closed; 0 for QX_INVALID_HANDLE, a handle
 * already closed or any value that is no open handle (a closed handle's value is handed out again only
 * after some two thousand million later opens, so a second close does not close a newer handle). A
 * transfer that another thread runs on the handle at that moment ends as it would have; later calls on
 * the handle fail. When the last handle of
 * a real printer is closed, the printer is free for other processes again.
 * Does not wait for a transfer that runs on the handle. */
QX_API QXBOOL QX_CALL UsbCloseHandle(QXHANDLE h);

#endif
