#pragma once
// The scanners of this computer, through SANE: the list of devices, a device opened with the few
// settings a reading needs (resolution, colour mode, flatbed or sheet feeder, the scan area, and
// brightness and contrast where the device has them), and the pages acquired one by one as
// images. Every call runs on the caller's thread and returns when the device is done.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace tav::scan {

struct Device {
  QString name;  // what open() takes: "backend:device"
  QString vendor;
  QString model;
  QString type;  // "flatbed scanner", "virtual device"...
  // "Vendor model (name)", for a list the user chooses from.
  QString label() const;
};

// The devices SANE finds now (local and network). Empty when there is none or SANE fails;
// throws core::UserError, in Spanish, when SANE's library is not installed.
QList<Device> listDevices();

enum class Mode { Lineart, Gray, Color };
enum class Source { Flatbed, Feeder };

// What one acquisition gave.
struct Page {
  enum class Status {
    Ok,       // `image` holds the page
    NoPaper,  // the feeder is empty: the end of a stack, not a failure
    Failed,   // `error` says why
  };
  Status status = Status::Failed;
  QImage image;
  QString error;
};

class Scanner {
 public:
  // Opens the device `name` (empty: the first device found). Throws core::UserError, in
  // Spanish, when there is no device or it cannot be opened.
  explicit Scanner(const QString& name = {});
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  const QString& name() const { return name_; }

  // Each setter returns whether the device took the value; a device without the setting
  // returns false and keeps its own.
  bool setResolution(int dotsPerInch);
  // Lineart is grey at one bit per pixel where the device has no line-art mode; grey and colour
  // ask for eight bits per sample where the depth can be chosen.
  bool setMode(Mode mode);
  bool setSource(Source source);
  bool hasFeeder() const;
  // The area in millimetres from the top left corner of the glass; an empty rectangle: the
  // largest area the device offers.
  bool setArea(const QRectF& millimetres = {});
  bool setBrightness(int value);
  bool setContrast(int value);

  // One page. On a feeder each call takes the next sheet, NoPaper when none is left.
  Page acquire();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString name_;
};

// The page in two colours: white stays white, every other colour becomes black.
QImage twoColour(const QImage& image);

}  // namespace tav::scan
