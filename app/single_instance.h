#pragma once

#include <QLocalServer>
#include <QObject>
#include <QSharedMemory>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalSocket;

namespace vesk {

// One copy per logon session unless the operator confirms another. The shared block holds
// the identifier of the newest copy at offset 0, the count of copies started at offset 4
// (never decreased while the block lives) and, from offset 8, the identifiers of the copies in
// the order they started (the last kStartedSlots of them); each copy listens on a local socket
// named after the block and its identifier, through which a later copy sees that it runs and
// brings it forward.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBlockSize = 1028;
  static constexpr int kStartedSlots = (kBlockSize - 8) / 4;

  // askSecondCopy answers the question; bringForward is run in this copy when a later one
  // was declined. The identifier is the process id unless a test gives its own.
  SingleInstance(QString blockName, std::function<bool()> askSecondCopy,
                 std::function<void()> bringForward, QObject* parent = nullptr,
                 std::optional<qint32> identifier = std::nullopt);

  // Yes: continue starting. Raises with the system's error when the block cannot be made.
  bool CheckSingleInstance();

  qint32 identifier() const { return identifier_; }

 private:
  QString serverName(qint32 identifier) const;
  void listen();
  // Adds this copy to the block: newest, counted, and in the list of started copies.
  void storeSelf(char* block, qint32 countBefore);
  // The newest copy of the list that answers, connected; none when every one has ended.
  std::unique_ptr<QLocalSocket> newestLiveCopy(const std::vector<qint32>& newestFirst) const;

  QString blockName_;
  std::function<bool()> ask_;
  std::function<void()> bringForward_;
  QSharedMemory block_;
  QLocalServer server_;
  qint32 identifier_;
};

}  // namespace vesk
