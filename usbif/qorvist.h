/* Qorvist: the USB interface library of the second printer-control build. It offers Qorvane's Usb*
 * functions over every printer interface, with the bulk pipes named "PIPE00" (out) and "PIPE01" (in);
 * UsbDeviceIoControl with code 0 on a control handle reads the printer's IEEE 1284 device-ID text. */
#ifndef QORVIST_H
#define QORVIST_H

#include "qorvane.h"

#endif
