/* Qormant: the USB interface library the position adjustment tool loads by name. Its Usb* functions
 * have Qorvane's form except UsbOpenCont, which takes a second value; its bulk pipes are named
 * "PIPE00" (out) and "PIPE01" (in), and it looks only at the vendor and product ids it was given. */
#ifndef QORMANT_H
#define QORMANT_H

#include "qx_types.h"

/* The vendor to look for; 0 is refused (result 0) and leaves the earlier choice in force. Until a
 * vendor is given every vendor is looked at. */
QX_API int32_t QX_CALL SetVenderID(uint16_t vendorId);
/* The vendor's products to look for (the list is copied); a null or empty list is refused (result 0).
 * Until products are given every product of the vendor is looked at. */
QX_API int32_t QX_CALL SetProductID(const uint16_t* productIds, int32_t count);

/* `reserved` is passed as 0 and has no effect. */
QX_API QXHANDLE QX_CALL UsbOpenCont(int32_t index, int32_t reserved);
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
