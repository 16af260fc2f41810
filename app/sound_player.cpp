/*
 * Plays each file through one sound effect, made at the first call and reused, counting each
 * request and keeping its file.
 */
#include "app/sound_player.h"

#include <QSoundEffect>
#include <QUrl>

namespace vesk {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

void SoundPlayer::Play(const std::filesystem::path& file) {
  if (!effect_) {
    effect_ = new QSoundEffect(this);
  }
  effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  effect_->play();
  ++played_;
  lastFile_ = file;
}

}  // namespace vesk
