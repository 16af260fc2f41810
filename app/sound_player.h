#pragma once

#include <QObject>

#include <filesystem>

class QSoundEffect;

namespace vesk {

// Plays a sound file of the program's folder, asynchronously; a missing or unplayable file
// stays silent. Counts what it was asked to play, which is what a test can see of a machine
// that may have no sound device.
class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  explicit SoundPlayer(QObject* parent = nullptr);

  void Play(const std::filesystem::path& file);
  int played() const { return played_; }
  const std::filesystem::path& lastFile() const { return lastFile_; }

 private:
  QSoundEffect* effect_ = nullptr;  // made at the first sound
  int played_ = 0;
  std::filesystem::path lastFile_;
};

}  // namespace vesk
