#!/usr/bin/python3
"""A stand-in for the udisks2 service on a private bus, for the image-mounting tests.

It answers the D-Bus methods the browser calls (Manager.LoopSetup and GetBlockDevices,
Properties.Get, Loop.SetAutoclear and Delete, Filesystem.Mount and Unmount) as udisks2 does, and
mounts through FUSE underneath (fuseiso9660, as the kernel here has no ISO 9660 driver), at
MEDIA_DIR/LABEL as udisks mounts at /media/$USER/LABEL. Every call is written to LOG_FILE, one line
each. On SIGTERM it unmounts whatever it still has mounted.

usage: udisks_standin.py BUS_ADDRESS MEDIA_DIR LOG_FILE
"""
import os
import signal
import subprocess
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.UDisks2"
MANAGER = "org.freedesktop.UDisks2.Manager"
BLOCK = "org.freedesktop.UDisks2.Block"
LOOP = "org.freedesktop.UDisks2.Loop"
FILESYSTEM = "org.freedesktop.UDisks2.Filesystem"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Failure(dbus.DBusException):
    def __init__(self, name, message):
        super().__init__(message)
        self._dbus_error_name = name


def log(line):
    with open(LOG_FILE, "a", encoding="utf-8") as out:
        out.write(line + "\n")


def probe(path, tag):
    result = subprocess.run(["blkid", "-p", "-o", "value", "-s", tag, path],
                            capture_output=True, text=True, check=False)
    return result.stdout.strip()


class LoopDevice(dbus.service.Object):
    def __init__(self, bus, number, backing_file):
        self.path = "/org/freedesktop/UDisks2/block_devices/loop%d" % number
        super().__init__(bus, self.path)
        self.backing_file = backing_file
        self.is_filesystem = probe(backing_file, "TYPE") in ("iso9660", "udf")
        self.label = probe(backing_file, "LABEL") or "disc"
        self.autoclear = False
        self.mount_point = None

    def properties(self, interface):
        if interface == BLOCK:
            return {"IdUsage": "filesystem" if self.is_filesystem else "",
                    "ReadOnly": dbus.Boolean(True)}
        if interface == LOOP:
            return {"BackingFile": dbus.ByteArray(self.backing_file.encode() + b"\0"),
                    "Autoclear": dbus.Boolean(self.autoclear)}
        if interface == FILESYSTEM and self.is_filesystem:
            points = [dbus.ByteArray(self.mount_point.encode() + b"\0")] if self.mount_point else []
            return {"MountPoints": dbus.Array(points, signature="ay")}
        raise Failure("org.freedesktop.DBus.Error.InvalidArgs", "No such interface " + interface)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        values = self.properties(interface)
        if name not in values:
            raise Failure("org.freedesktop.DBus.Error.InvalidArgs", "No such property " + name)
        return values[name]

    @dbus.service.method(LOOP, in_signature="ba{sv}")
    def SetAutoclear(self, value, options):
        log("SetAutoclear %s" % bool(value))
        self.autoclear = bool(value)

    @dbus.service.method(LOOP, in_signature="a{sv}")
    def Delete(self, options):
        log("Delete")
        if self.mount_point:
            raise Failure("org.freedesktop.UDisks2.Error.DeviceBusy", "Device is mounted")
        MANAGER_OBJECT.forget(self)

    @dbus.service.method(FILESYSTEM, in_signature="a{sv}", out_signature="s")
    def Mount(self, options):
        log("Mount")
        if self.mount_point:
            raise Failure("org.freedesktop.UDisks2.Error.AlreadyMounted", "Already mounted")
        point = os.path.join(MEDIA_DIR, self.label)
        os.makedirs(point, exist_ok=True)
        result = subprocess.run(
            ["fuseiso9660", "-o", "ro,subtype=fuseiso9660,fsname=standin:" + self.path,
             self.backing_file, point], capture_output=True, text=True, check=False)
        if result.returncode != 0:
            os.rmdir(point)
            raise Failure("org.freedesktop.UDisks2.Error.Failed", result.stderr.strip())
        self.mount_point = point
        return point

    @dbus.service.method(FILESYSTEM, in_signature="a{sv}")
    def Unmount(self, options):
        log("Unmount")
        if not self.mount_point:
            raise Failure("org.freedesktop.UDisks2.Error.NotMounted", "Not mounted")
        result = subprocess.run(["fusermount", "-u", self.mount_point],
                                capture_output=True, text=True, check=False)
        if result.returncode != 0:
            raise Failure("org.freedesktop.UDisks2.Error.DeviceBusy", result.stderr.strip())
        os.rmdir(self.mount_point)
        self.mount_point = None
        if self.autoclear:
            MANAGER_OBJECT.forget(self)


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/UDisks2/Manager")
        self.bus = bus
        self.devices = []
        self.count = 0

    def forget(self, device):
        self.devices.remove(device)
        device.remove_from_connection()

    @dbus.service.method(MANAGER, in_signature="ha{sv}", out_signature="o")
    def LoopSetup(self, fd, options):
        descriptor = fd.take()
        backing_file = os.readlink("/proc/self/fd/%d" % descriptor)
        os.close(descriptor)
        log("LoopSetup read-only=%s %s" % (bool(options.get("read-only", False)), backing_file))
        device = LoopDevice(self.bus, self.count, backing_file)
        self.count += 1
        self.devices.append(device)
        return dbus.ObjectPath(device.path)

    @dbus.service.method(MANAGER, in_signature="a{sv}", out_signature="ao")
    def GetBlockDevices(self, options):
        return dbus.Array([dbus.ObjectPath(d.path) for d in self.devices], signature="o")


def main():
    global MEDIA_DIR, LOG_FILE, MANAGER_OBJECT
    address, MEDIA_DIR, LOG_FILE = sys.argv[1:4]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    MANAGER_OBJECT = Manager(bus)
    name = dbus.service.BusName(SERVICE, bus)
    loop = GLib.MainLoop()

    def stop(*_):
        for device in list(MANAGER_OBJECT.devices):
            if device.mount_point:
                subprocess.run(["fusermount", "-u", "-z", device.mount_point], check=False)
        loop.quit()

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    log("ready " + str(name.get_name()))
    loop.run()


if __name__ == "__main__":
    main()
