#include "app/single_instance.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <algorithm>
#include <cstring>

#include "common/exceptions.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vesk {
namespace {

QString UserTag() {
#ifdef _WIN32
  return qEnvironmentVariable("USERNAME");
#else
  return QString::number(getuid());
#endif
}

qint32 At(const char* block, int offset) {
  qint32 value = 0;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

void Put(char* block, int offset, qint32 value) {
  std::memcpy(block + offset, &value, sizeof value);
}

// The slot of the list of started copies that the copy counted n-th takes.
int StartedSlot(qint64 n) {
  const qint64 slots = SingleInstance::kStartedSlots;
  return 8 + 4 * static_cast<int>(((n - 1) % slots + slots) % slots);
}

// The identifiers recorded in the block, newest first, each once.
std::vector<qint32> RecordedCopies(const char* block) {
  std::vector<qint32> copies;
  const auto add = [&copies](qint32 id) {
    if (id != 0 && std::find(copies.begin(), copies.end(), id) == copies.end()) {
      copies.push_back(id);
    }
  };
  add(At(block, 0));
  const qint32 count = At(block, 4);
  for (qint64 n = count; n > 0 && n > qint64{count} - SingleInstance::kStartedSlots; --n) {
    add(At(block, StartedSlot(n)));
  }
  return copies;
}

}  // namespace

SingleInstance::SingleInstance(QString blockName, std::function<bool()> askSecondCopy,
                               std::function<void()> bringForward, QObject* parent,
                               std::optional<qint32> identifier)
    : QObject(parent),
      blockName_(std::move(blockName)),
      ask_(std::move(askSecondCopy)),
      bringForward_(std::move(bringForward)),
      block_(blockName_ + QLatin1Char('_') + UserTag()),
      identifier_(identifier.value_or(static_cast<qint32>(QCoreApplication::applicationPid()))) {
  // A later copy connects first to see whether this one runs, and says "show" only when the
  // operator declined to start it.
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("show") && bringForward_) {
          bringForward_();
        }
      });
    }
  });
}

QString SingleInstance::serverName(qint32 identifier) const {
  return blockName_ + UserTag() + QLatin1Char('_') + QString::number(identifier);
}

void SingleInstance::listen() {
  QLocalServer::removeServer(serverName(identifier_));
  server_.listen(serverName(identifier_));
}

void SingleInstance::storeSelf(char* block, qint32 countBefore) {
  const qint32 count = countBefore + 1;
  Put(block, 0, identifier_);
  Put(block, 4, count);
  Put(block, StartedSlot(count), identifier_);
}

std::unique_ptr<QLocalSocket> SingleInstance::newestLiveCopy(
    const std::vector<qint32>& newestFirst) const {
  for (const qint32 copy : newestFirst) {
    if (copy == identifier_) {
      continue;
    }
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(serverName(copy));
    if (socket->waitForConnected(1000)) {
      return socket;
    }
  }
  return nullptr;
}

bool SingleInstance::CheckSingleInstance() {
  if (block_.create(kBlockSize)) {
    block_.lock();
    char* data = static_cast<char*>(block_.data());
    std::memset(data, 0, kBlockSize);
    storeSelf(data, 0);
    block_.unlock();
    listen();
    return true;
  }
  if (block_.error() != QSharedMemory::AlreadyExists) {
    throw Exception(block_.errorString().toStdString());
  }
  if (!block_.attach()) {
    return true;  // cannot look at it: start without asking
  }
  char* data = static_cast<char*>(block_.data());
  block_.lock();
  const qint32 count = At(data, 4);
  const std::vector<qint32> recorded = RecordedCopies(data);
  block_.unlock();
  if (count < 1) {
    block_.lock();
    storeSelf(data, At(data, 4));
    block_.unlock();
    listen();
    return true;
  }
  // Only a copy that answers counts: on Linux the block outlives copies that were killed or
  // crashed, and an unattended restart must not wait at the question for ever. Any copy
  // still running does, even when the newest one has ended.
  std::unique_ptr<QLocalSocket> running = newestLiveCopy(recorded);
  if (!running) {
    // Every copy has ended: a fresh block, as when the last one closed it.
    block_.lock();
    std::memset(data, 0, kBlockSize);
    storeSelf(data, 0);
    block_.unlock();
    listen();
    return true;
  }
  if (ask_()) {
    running->disconnectFromServer();
    block_.lock();
    storeSelf(data, At(data, 4));
    block_.unlock();
    listen();
    return true;
  }
  running->write("show");
  running->waitForBytesWritten(1000);
  running->disconnectFromServer();
  return false;
}

}  // namespace vesk
