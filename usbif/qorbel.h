/* Qorbel: the USB interface library of the printer-control library. It offers Qorvane's Usb* functions
 * with the same pipe names, over the devices of the vendor and product ids it was last given. */
#ifndef QORBEL_H
#define QORBEL_H

#include "qorvane.h"

/* Each value is vendor id * 65536 + product id. The list is copied; the caller may free it at once.
 * Until a list is given every device is looked at. Non-zero when accepted; a null or empty list is
 * refused and leaves the earlier one in force. */
QX_API int32_t QX_CALL SetVenderProductID(const uint32_t* list, int32_t count);

#endif
