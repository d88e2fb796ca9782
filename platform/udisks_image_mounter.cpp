/*
 * Mounts a disc image through the udisks2 service on the system D-Bus, and finds or takes down
 * such mounts. Mount opens the image, passes the descriptor to the Manager's LoopSetup and polls
 * the new block device until udisks reports a filesystem on it. It then mounts that filesystem and
 * sets the loop device to clear itself. The returned mount point carries the block device's object
 * path, which Unmount uses to unmount and delete the loop; FindMounted finds a mount again by the
 * loop's backing file. Every call blocks the calling thread until the service answers or the
 * timeout passes.
 */
#include "platform/udisks_image_mounter.h"

#include "base/message_language.h"
#include "base/system_reason.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QThread>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kLoopInterface = QStringLiteral("org.freedesktop.UDisks2.Loop");
const QString kFilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Queries answer at once; setting up and mounting may wait for the user to authenticate.
constexpr int kQueryTimeoutMs = 5000;
constexpr int kActionTimeoutMs = 120000;
// udisks adds the Filesystem interface once udev has probed the new loop device.
constexpr auto kProbeWait = std::chrono::seconds(10);

// QtDBus wants an application object; vexa-disc has none of its own.
void EnsureCoreApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // QCoreApplication requires its arguments to outlive it, so argc and argv are static; the object
  // itself lives until the program ends, so later calls find it and return early.
  static int argc = 1;
  static char name[] = "vexa-disc";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

QDBusConnection SystemBus() {
  EnsureCoreApplication();
  // QtDBus passes these between its own thread and ours; registered before the first call, so
  // that it can (it warns of an invalid type otherwise).
  qRegisterMetaType<QDBusMessage>();
  qRegisterMetaType<QDBusError>();
  return QDBusConnection::systemBus();
}

QDBusMessage Call(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments, int timeoutMs) {
  // Every call goes to the udisks2 service; only the object path, the interface and the method
  // vary.
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, timeoutMs);
}

// Anything but a method return counts as failure, error replies and timeouts alike.
bool Failed(const QDBusMessage& reply) { return reply.type() != QDBusMessage::ReplyMessage; }

// Why a call failed, for the failure message.
std::string Reason(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
      name == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
      name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
    return Said("usługa udisks2 jest niedostępna", "the udisks2 service is not available");
  }
  if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      name == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
    return Said("usługa udisks2 nie odpowiedziała", "the udisks2 service did not answer");
  }
  // startsWith also matches any longer error name that begins with this one.
  if (name.startsWith(QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorized"))) {
    return Said("brak uprawnień (usługa udisks2 odmówiła)",
                "not allowed (the udisks2 service refused)");
  }
  // Any other failure in the service's own words, after a Polish lead.
  return Said("usługa udisks2 zgłosiła błąd (", "the udisks2 service reported an error (") +
         (name + QStringLiteral(": ") + reply.errorMessage()).toStdString() + ")";
}

std::optional<QVariant> Property(const QDBusConnection& bus, const QString& path,
                                 const QString& interface, const QString& name) {
  // Properties.Get answers with one variant; an object without the interface, e.g. a block device
  // that is not a loop, gives an error reply and so nullopt.
  const QDBusMessage reply =
      Call(bus, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name},
           kQueryTimeoutMs);
  if (Failed(reply) || reply.arguments().isEmpty()) return std::nullopt;
  // The reply wraps the value in a QDBusVariant, which is unwrapped here.
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// A byte-string property ("ay"), without udisks' terminating NUL.
QByteArray BytesOf(const QVariant& value) {
  // "/home/u/a.iso" followed by a NUL becomes "/home/u/a.iso", which compares equal to a plain
  // path.
  QByteArray bytes = value.toByteArray();
  while (bytes.endsWith('\0')) bytes.chop(1);
  return bytes;
}

// Filesystem.MountPoints ("aay").
QList<QByteArray> MountPointsOf(const QVariant& value) {
  QList<QByteArray> points;
  // The value may arrive still marshalled as a QDBusArgument or already as a list, and both forms
  // are read.
  if (value.canConvert<QDBusArgument>()) {
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
      QByteArray point;
      argument >> point;
      points.append(point);
    }
    argument.endArray();
  } else {
    points = value.value<QList<QByteArray>>();
  }
  // Trailing slashes go but "/" stays, as in the mount table; e.g. "/run/media/u/CD/" plus a NUL
  // becomes "/run/media/u/CD".
  for (QByteArray& point : points) {
    while (point.endsWith('\0')) point.chop(1);
    while (point.size() > 1 && point.endsWith('/')) point.chop(1);
  }
  return points;
}

// Nullopt when the device has no Filesystem interface, and also when its filesystem is not
// mounted.
std::optional<std::string> FirstMountPoint(const QDBusConnection& bus, const QString& block) {
  const auto points = Property(bus, block, kFilesystemInterface, QStringLiteral("MountPoints"));
  if (!points) return std::nullopt;
  const QList<QByteArray> list = MountPointsOf(*points);
  if (list.isEmpty()) return std::nullopt;
  return list.first().toStdString();
}

// Waits until udisks has recognised a filesystem on the new loop device.
bool WaitForFilesystem(const QDBusConnection& bus, const QString& block) {
  const auto deadline = std::chrono::steady_clock::now() + kProbeWait;
  for (;;) {
    const auto usage = Property(bus, block, kBlockInterface, QStringLiteral("IdUsage"));
    // Success needs IdUsage "filesystem" and a readable Filesystem interface; MountPoints only has
    // to be readable, so an empty list passes.
    if (usage && usage->toString() == QLatin1String("filesystem") &&
        Property(bus, block, kFilesystemInterface, QStringLiteral("MountPoints"))) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Polling every 100 ms gives about a hundred tries within the 10 s wait.
    QThread::msleep(100);
  }
}

void DeleteLoop(const QDBusConnection& bus, const QString& block) {
  // The reply is not checked, so callers go on the same way whether or not the delete worked.
  Call(bus, block, kLoopInterface, QStringLiteral("Delete"), {QVariantMap()}, kQueryTimeoutMs);
}

}  // namespace

std::string TUdisksImageMounter::Name() const { return "udisks2"; }

std::optional<TImageMountPoint> TUdisksImageMounter::FindMounted(const TDiscImage& image) {
  const QDBusConnection bus = SystemBus();
  // With no bus, the image counts as not mounted.
  if (!bus.isConnected()) return std::nullopt;
  const QDBusMessage reply = Call(bus, kManagerPath, kManagerInterface,
                                  QStringLiteral("GetBlockDevices"), {QVariantMap()},
                                  kQueryTimeoutMs);
  if (Failed(reply) || reply.arguments().isEmpty()) return std::nullopt;
  const auto blocks = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first());
  const QByteArray imagePath = QByteArray::fromStdString(image.Path);
  // Blocks without a Loop interface fail the property read and are skipped; a loop of this image
  // that is not mounted is passed over too, and the first mounted match wins.
  for (const QDBusObjectPath& block : blocks) {
    const auto backing = Property(bus, block.path(), kLoopInterface, QStringLiteral("BackingFile"));
    // The backing file and image.Path are compared byte for byte, so the same file named by a
    // different path does not match.
    if (!backing || BytesOf(*backing) != imagePath) continue;
    if (auto point = FirstMountPoint(bus, block.path())) {
      return TImageMountPoint{*point, block.path().toStdString()};
    }
  }
  return std::nullopt;
}

TResult<TImageMountPoint> TUdisksImageMounter::Mount(const TDiscImage& image) {
  const QDBusConnection bus = SystemBus();
  if (!bus.isConnected()) return TError{1, Said("brak połączenia z systemową magistralą D-Bus",
                                              "no connection to the system D-Bus")};
  // LoopSetup takes the image as a file descriptor, so a bus that cannot pass descriptors is
  // refused before the image is opened.
  if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
    return TError{1, Said("magistrala D-Bus nie przekazuje deskryptorów plików",
                         "the D-Bus connection does not pass file descriptors")};
  }
  const int fd = open(image.Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return TError{1, Said("nie można otworzyć obrazu: ", "cannot open the image: ") +
                         SystemReason(error)};
  }
  // The descriptor object keeps its own duplicate, so this process's copy can be closed at once.
  const QDBusUnixFileDescriptor descriptor(fd);  // a duplicate travels with the call
  close(fd);
  const QVariantMap readOnly{{QStringLiteral("read-only"), true}};
  const QDBusMessage setup =
      Call(bus, kManagerPath, kManagerInterface, QStringLiteral("LoopSetup"),
           {QVariant::fromValue(descriptor), readOnly}, kActionTimeoutMs);
  // When LoopSetup fails no loop device exists, so there is nothing to delete.
  if (Failed(setup) || setup.arguments().isEmpty()) return TError{1, Reason(setup)};
  // The answer is the object path of the new block device, which every later call on it uses.
  const QString block = setup.arguments().first().value<QDBusObjectPath>().path();

  if (!WaitForFilesystem(bus, block)) {
    // Each failure after LoopSetup deletes the loop device, so no unused one is left set up.
    DeleteLoop(bus, block);
    return TError{1, Said("udisks2 nie rozpoznał systemu plików obrazu",
                         "udisks2 did not recognise the image's file system")};
  }
  const QDBusMessage mounted = Call(bus, block, kFilesystemInterface, QStringLiteral("Mount"),
                                    {QVariantMap()}, kActionTimeoutMs);
  if (Failed(mounted) || mounted.arguments().isEmpty()) {
    DeleteLoop(bus, block);
    return TError{1, Reason(mounted)};
  }
  // Set once the filesystem holds the device (set earlier, the last close would clear it): a
  // browser that is killed leaves an ordinary mount, whose loop device goes when it is ejected.
  Call(bus, block, kLoopInterface, QStringLiteral("SetAutoclear"), {true, QVariantMap()},
       kQueryTimeoutMs);
  // Filesystem.Mount answers with the mount point, and trailing slashes are trimmed as in
  // MountPointsOf.
  std::string mountPoint = mounted.arguments().first().toString().toStdString();
  while (mountPoint.size() > 1 && mountPoint.ends_with('/')) mountPoint.pop_back();
  // The device field holds the D-Bus object path, not a /dev name, and Unmount expects it in that
  // form.
  return TImageMountPoint{mountPoint, block.toStdString()};
}

void TUdisksImageMounter::Unmount(const TImageMountPoint& mount) {
  const QDBusConnection bus = SystemBus();
  // Without a bus nothing is done and the mount stays.
  if (!bus.isConnected()) return;
  const QString block = QString::fromStdString(mount.Device);
  const QDBusMessage unmounted = Call(bus, block, kFilesystemInterface,
                                      QStringLiteral("Unmount"), {QVariantMap()},
                                      kActionTimeoutMs);
  // Still in use: the loop device was set to clear itself once the filesystem goes.
  if (Failed(unmounted)) return;
  // Reached only after a successful unmount, and the result of the delete is ignored.
  DeleteLoop(bus, block);
}
