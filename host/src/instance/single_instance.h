#pragma once
// Single instance per user. The first launch holds a lock file and listens on a Unix socket next
// to it; later launches connect, hand over their Launch and end. The lock, not the socket file,
// decides who runs, so a socket left by a crashed instance never blocks a start and two launches
// at the same moment never both run.
#include <filesystem>
#include <functional>
#include <memory>

#include "instance/launch.h"
#include "instance/launch_connection.h"

namespace kivora::instance {

inline constexpr const char* kSocketName = "net.kivora.papp.sock";
inline constexpr const char* kLockName = "net.kivora.papp.lock";

// The running instance's side: accepts the launches handed over by later processes.
class InstanceServer {
 public:
  InstanceServer(std::filesystem::path socket_path, int listener, int lock);
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;
  ~InstanceServer();

  // The listening socket, to watch for readability.
  int fd() const { return listener_; }

  // The next launch that has connected, or null when none is waiting. Peers of another user are
  // dropped.
  std::unique_ptr<LaunchConnection> accept_one();

 private:
  std::filesystem::path socket_path_;
  int listener_;
  int lock_;
};

enum class Role {
  Primary,      // this process is the running instance; `server` is set
  HandedOff,    // another instance took the launch: end with status 0
  Refused,      // another instance runs but refused the launch as too large: end with an error
  Independent,  // no rendezvous could be set up or reached: run on its own
};

struct Claim {
  Role role;
  std::unique_ptr<InstanceServer> server;
};

Claim claim_instance(const std::filesystem::path& folder, const Launch& self);

// Claims in this user's rendezvous folder (see rendezvous_folder.h).
Claim claim_for_this_user(const Launch& self);

}  // namespace kivora::instance
