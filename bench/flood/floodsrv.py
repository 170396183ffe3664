#!/usr/bin/env python3
"""floodsrv.py - a one-client IRC flood server for benchmarks (Python 3 standard library only).

Listens on 127.0.0.1:PORT, accepts ONE client, registers it (001-004 and 422), joins it
to #bench (--join force), then writes a burst of N lines as fast as the client reads
them, followed by "PING :done-token", and times from the first burst byte until the
client's PONG. With --accept-any-pong the first PONG after the burst ends the clock
(for a client that does not echo the PING's argument). A prefix that a client puts
before its command (":nick PONG host") is dropped before the line is read.

Burst modes:
  privmsg : ":peerP!u@h PRIVMSG #bench :message text number I ..." (about 80 bytes)
  list    : ":srv 322 NICK #chanIIIII 17 :topic text IIIII" ... ":srv 323 NICK :End of /LIST"

The client's CPU time and peak memory (VmHWM) are read from /proc for the process that
owns the other end of the connection, plus any --extra-pid (for instance the X server).
One JSON object per burst goes to --json-out.
"""
import argparse
import json
import os
import queue
import socket
import sys
import threading
import time

SRV = "srv"
CLK = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- /proc helpers
def find_peer_pid(conn):
    """PID of the local process owning the other end of `conn` (127.0.0.1 only)."""
    cport = conn.getpeername()[1]
    sport = conn.getsockname()[1]
    inode = None
    for fn in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(fn) as f:
                next(f)
                for ln in f:
                    p = ln.split()
                    lp = int(p[1].split(":")[1], 16)
                    rp = int(p[2].split(":")[1], 16)
                    if lp == cport and rp == sport:
                        inode = p[9]
                        break
        except OSError:
            pass
        if inode:
            break
    if not inode:
        return None
    target = "socket:[%s]" % inode
    me = os.getpid()
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == me:
            continue
        try:
            for fd in os.listdir("/proc/%s/fd" % pid):
                try:
                    if os.readlink("/proc/%s/fd/%s" % (pid, fd)) == target:
                        return int(pid)
                except OSError:
                    pass
        except OSError:
            pass
    return None


def proc_stats(pid):
    """dict(cpu=seconds utime+stime, hwm_kb, rss_kb, name) or None."""
    if not pid:
        return None
    try:
        with open("/proc/%d/stat" % pid) as f:
            st = f.read()
        fields = st[st.rindex(")") + 2:].split()
        cpu = (int(fields[11]) + int(fields[12])) / CLK  # utime, stime
        d = {"cpu": cpu, "name": st[st.index("(") + 1:st.rindex(")")]}
        with open("/proc/%d/status" % pid) as f:
            for ln in f:
                if ln.startswith("VmHWM:"):
                    d["hwm_kb"] = int(ln.split()[1])
                elif ln.startswith("VmRSS:"):
                    d["rss_kb"] = int(ln.split()[1])
        return d
    except (OSError, ValueError):
        return None


# ---------------------------------------------------------------- connection
class Client:
    def __init__(self, sock, nick_default, verbose, peers):
        self.sock = sock
        self.wlock = threading.Lock()
        self.q = queue.Queue()
        self.nick = nick_default
        self.verbose = verbose
        self.peers = peers
        self.pongs = {}                 # token -> perf_counter time
        self.pong_cv = threading.Condition()
        self.closed_at = None
        self.registered = False
        self.joined = threading.Event()
        self.list_requested = threading.Event()
        self.rx_lines = 0
        self.rx_log = []                # client lines (excluding PONG to done tokens)
        self.any_after = None           # burst start: first PONG after it is recorded
        self.any_pong = None
        threading.Thread(target=self._reader, daemon=True).start()

    def send(self, data):
        with self.wlock:
            self.sock.sendall(data)

    def sendl(self, *lines):
        self.send("".join(l + "\r\n" for l in lines).encode())

    def _reader(self):
        buf = b""
        try:
            while True:
                d = self.sock.recv(65536)
                if not d:
                    break
                buf += d
                while b"\n" in buf:
                    ln, buf = buf.split(b"\n", 1)
                    self._handle(time.perf_counter(), ln.rstrip(b"\r").decode("utf-8", "replace"))
        except OSError:
            pass
        with self.pong_cv:
            self.closed_at = time.perf_counter()
            self.pong_cv.notify_all()
        self.q.put((time.perf_counter(), None))

    def _handle(self, t, line):
        self.rx_lines += 1
        # A client may put its own prefix before the command.
        if line.startswith(":") and " " in line:
            line = line.split(" ", 1)[1]
        parts = line.split(" ")
        cmd = parts[0].upper() if parts else ""
        if cmd == "PONG":
            with self.pong_cv:
                if self.any_after is not None and self.any_pong is None and t >= self.any_after:
                    self.any_pong = t
                for tok in parts[1:]:
                    self.pongs.setdefault(tok.lstrip(":"), t)
                self.pong_cv.notify_all()
            if "done-" in line:
                return
        if self.verbose:
            print("<- %s" % line, file=sys.stderr)
        if len(self.rx_log) < 500:
            self.rx_log.append(line)
        arg1 = parts[1] if len(parts) > 1 else ""
        try:
            if cmd == "PING":
                self.sendl(":%s PONG %s :%s" % (SRV, SRV, line.split(" ", 1)[1].lstrip(":") if len(parts) > 1 else SRV))
            elif cmd == "CAP" and arg1.upper() == "LS":
                self.sendl(":%s CAP * LS :" % SRV)
            elif cmd == "CAP" and arg1.upper() == "REQ":
                self.sendl(":%s CAP * NAK :%s" % (SRV, line.split(" ", 2)[2].lstrip(":")))
            elif cmd == "JOIN" and self.registered:
                for ch in arg1.lstrip(":").split(","):
                    if ch and ch != "0":
                        self.send_join(ch)
            elif cmd == "MODE" and arg1.startswith("#"):
                if len(parts) > 2 and parts[2] in ("b", "+b"):
                    self.sendl(":%s 368 %s %s :End of channel ban list" % (SRV, self.nick, arg1))
                elif len(parts) > 2 and parts[2] in ("e", "+e"):
                    self.sendl(":%s 349 %s %s :End of channel exception list" % (SRV, self.nick, arg1))
                elif len(parts) > 2 and parts[2] in ("I", "+I"):
                    self.sendl(":%s 347 %s %s :End of channel invite list" % (SRV, self.nick, arg1))
                elif len(parts) == 2:
                    self.sendl(":%s 324 %s %s +n" % (SRV, self.nick, arg1))
            elif cmd == "WHO":
                self.sendl(":%s 315 %s %s :End of /WHO list" % (SRV, self.nick, arg1))
            elif cmd == "LIST":
                self.list_requested.set()
            elif cmd == "USERHOST":
                self.sendl(":%s 302 %s :" % (SRV, self.nick))
            elif cmd == "ISON":
                self.sendl(":%s 303 %s :" % (SRV, self.nick))
        except OSError:
            pass
        self.q.put((t, line))

    def send_join(self, ch):
        names = [self.nick] + ["peer%03d" % p for p in range(self.peers)]
        out = [":%s!u@127.0.0.1 JOIN :%s" % (self.nick, ch)]
        for i in range(0, len(names), 40):
            out.append(":%s 353 %s = %s :%s" % (SRV, self.nick, ch, " ".join(names[i:i + 40])))
        out.append(":%s 366 %s %s :End of /NAMES list" % (SRV, self.nick, ch))
        self.sendl(*out)
        self.joined.set()

    def wait_pong(self, token, timeout, accept_any=False):
        end = time.perf_counter() + timeout
        with self.pong_cv:
            while token not in self.pongs and self.closed_at is None and not (accept_any and self.any_pong is not None):
                left = end - time.perf_counter()
                if left <= 0:
                    break
                self.pong_cv.wait(left)
            if accept_any and token not in self.pongs:
                return self.any_pong
            return self.pongs.get(token)


# ---------------------------------------------------------------- burst builders
FILLER = " with some filler words to make about eighty bytes lorem ipsum dolor sit amet"


def build_privmsg(n, peers, linelen=80):
    out = []
    for i in range(n):
        head = ":peer%03d!u@h PRIVMSG #bench :message text number %d" % (i % peers, i)
        room = linelen - 2 - len(head)
        out.append(head + FILLER[:max(room, 0)] + "\r\n")
    return out


def build_list(n, nick):
    out = [":%s 321 %s Channel :Users  Name\r\n" % (SRV, nick)]
    for i in range(n):
        out.append(":%s 322 %s #chan%05d 17 :topic text %05d\r\n" % (SRV, nick, i, i))
    out.append(":%s 323 %s :End of /LIST\r\n" % (SRV, nick))
    return out


def chunks(lines, size):
    cur, cur_len = [], 0
    for ln in lines:
        cur.append(ln)
        cur_len += len(ln)
        if cur_len >= size:
            yield "".join(cur).encode()
            cur, cur_len = [], 0
    if cur:
        yield "".join(cur).encode()


# ---------------------------------------------------------------- main
def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=16667)
    ap.add_argument("--mode", choices=("privmsg", "list"), default="privmsg")
    ap.add_argument("-n", "--lines", type=int, default=100000, help="burst size N")
    ap.add_argument("--join", choices=("force", "none"), default="force",
                    help="force: server sends JOIN #bench + NAMES right after registration")
    ap.add_argument("--trigger", choices=("delay", "join", "list"), default="delay",
                    help="wait for client JOIN / LIST before the burst (the --delay applies after)")
    ap.add_argument("--delay", type=float, default=2.0, help="seconds to wait before burst")
    ap.add_argument("--repeat", type=int, default=1, help="bursts on the same connection")
    ap.add_argument("--gap", type=float, default=2.0, help="seconds between repeated bursts")
    ap.add_argument("--peers", type=int, default=100, help="distinct sender nicks (also put in NAMES)")
    ap.add_argument("--chunk", type=int, default=256 * 1024, help="sendall chunk size, bytes")
    ap.add_argument("--timeout", type=float, default=900.0, help="max seconds to wait for PONG")
    ap.add_argument("--accept-timeout", type=float, default=60.0)
    ap.add_argument("--settle", type=float, default=1.0, help="extra seconds after PONG before final stats")
    ap.add_argument("--hold", type=float, default=0.0, help="keep connection open N s after last run")
    ap.add_argument("--extra-pid", type=int, action="append", default=[],
                    help="also report CPU/RSS of this pid (e.g. tmux server)")
    ap.add_argument("--extra-pidfile", action="append", default=[],
                    help="file holding a pid to report too; read at burst time")
    ap.add_argument("--label", default="")
    ap.add_argument("--accept-any-pong", action="store_true",
                    help="the first PONG after the burst start ends the wait (client does not echo the token)")
    ap.add_argument("--json-out", help="append one JSON object per burst to this file")
    ap.add_argument("-v", "--verbose", action="store_true", help="print client lines to stderr")
    a = ap.parse_args()

    ls = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    ls.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ls.bind(("127.0.0.1", a.port))
    ls.listen(1)
    ls.settimeout(a.accept_timeout)
    print("listening on 127.0.0.1:%d" % a.port, file=sys.stderr, flush=True)
    sock, addr = ls.accept()
    ls.close()                                  # exactly one client
    sock.settimeout(None)
    t_accept = time.perf_counter()
    cpid = find_peer_pid(sock)
    print("client %s:%d pid=%s" % (addr[0], addr[1], cpid), file=sys.stderr, flush=True)

    c = Client(sock, "benchnick", a.verbose, a.peers)
    # ---- registration: NICK + USER (+ CAP END if CAP was used; 3 s grace)
    got_nick = got_user = cap_started = cap_done = False
    t_user = None
    while True:
        timeout = 30.0 if t_user is None else max(0.0, t_user + 3.0 - time.perf_counter())
        try:
            t, ln = c.q.get(timeout=timeout)
        except queue.Empty:
            if t_user is not None:
                break
            sys.exit("registration timeout")
        if ln is None:
            sys.exit("client closed during registration")
        p = ln.split(" ")
        cmd = p[0].upper()
        if cmd == "NICK" and len(p) > 1:
            c.nick, got_nick = p[1].lstrip(":"), True
        elif cmd == "USER":
            got_user, t_user = True, t
        elif cmd == "CAP" and len(p) > 1:
            if p[1].upper() in ("LS", "REQ"):
                cap_started = True
            elif p[1].upper() == "END":
                cap_done = True
        if got_nick and got_user and (cap_done or not cap_started):
            break
    nick = c.nick
    c.registered = True
    c.sendl(":%s 001 %s :Welcome" % (SRV, nick),
            ":%s 002 %s :Your host is %s, running floodsrv" % (SRV, nick, SRV),
            ":%s 003 %s :This server was created today" % (SRV, nick),
            ":%s 004 %s %s floodsrv-1 iow ntk" % (SRV, nick, SRV),
            ":%s 422 %s :No MOTD" % (SRV, nick))
    t_reg = time.perf_counter()
    print("registered nick=%s" % nick, file=sys.stderr, flush=True)
    if a.join == "force":
        c.send_join("#bench")
    if a.trigger == "join":
        if not c.joined.wait(120):
            sys.exit("client never joined")
    elif a.trigger == "list":
        print("waiting for client LIST ...", file=sys.stderr, flush=True)
        if not c.list_requested.wait(300):
            sys.exit("client never sent LIST")

    results = []
    for r in range(a.repeat):
        time.sleep(a.delay if r == 0 else a.gap)
        lines = build_privmsg(a.lines, a.peers) if a.mode == "privmsg" else build_list(a.lines, nick)
        token = "done-%d-%d" % (os.getpid(), r)
        lines.append("PING :%s\r\n" % token)
        blobs = list(chunks(lines, a.chunk))
        nbytes = sum(len(b) for b in blobs)
        del lines
        for pf in a.extra_pidfile:
            try:
                with open(pf) as f:
                    pid = int(f.read().split()[0])
                if pid not in a.extra_pid:
                    a.extra_pid.append(pid)
            except (OSError, ValueError, IndexError):
                print("cannot read pid from %s" % pf, file=sys.stderr)
        s0 = proc_stats(cpid)
        e0 = {p: proc_stats(p) for p in a.extra_pid}
        my0 = os.times()
        with c.pong_cv:
            c.any_pong = None
            c.any_after = time.perf_counter()
        t0 = time.perf_counter()
        try:
            for b in blobs:
                c.send(b)
        except OSError as e:
            print("send failed: %s" % e, file=sys.stderr)
        t_written = time.perf_counter()
        t_pong = c.wait_pong(token, a.timeout, a.accept_any_pong)
        t_end = time.perf_counter()
        my1 = os.times()
        s1 = proc_stats(cpid)
        e1 = {p: proc_stats(p) for p in a.extra_pid}
        time.sleep(a.settle)
        s2 = proc_stats(cpid)
        wall = (t_pong - t0) if t_pong else None
        res = {
            "label": a.label, "mode": a.mode, "n": a.lines, "run": r, "bytes": nbytes,
            "write_s": round(t_written - t0, 4),
            "pong_s": round(wall, 4) if wall else None,
            "token_pong_s": round(c.pongs[token] - t0, 4) if token in c.pongs else None,
            "any_pong_s": round(c.any_pong - t0, 4) if c.any_pong else None,
            "lines_per_s": round(a.lines / wall) if wall else None,
            "disconnected": c.closed_at is not None,
            "client_pid": cpid,
            "client_cpu_s": round(s1["cpu"] - s0["cpu"], 3) if s0 and s1 else None,
            "client_cpu_pct": round(100 * (s1["cpu"] - s0["cpu"]) / (t_end - t0), 1) if s0 and s1 else None,
            "client_cpu_settle_s": round(s2["cpu"] - s1["cpu"], 3) if s1 and s2 else None,
            "hwm_kb_before": s0 and s0.get("hwm_kb"), "hwm_kb_after": s2 and s2.get("hwm_kb"),
            "rss_kb_before": s0 and s0.get("rss_kb"), "rss_kb_after": s2 and s2.get("rss_kb"),
            "server_cpu_s": round((my1.user + my1.system) - (my0.user + my0.system), 3),
            "extra": {str(p): {"name": (e1[p] or {}).get("name"),
                               "cpu_s": round(e1[p]["cpu"] - e0[p]["cpu"], 3) if e0[p] and e1[p] else None,
                               "hwm_kb": (e1[p] or {}).get("hwm_kb")} for p in a.extra_pid},
        }
        results.append(res)
        print("[%s] %s N=%d run=%d bytes=%d write=%.3fs pong=%s cpu=%ss (%s%%) HWM %s->%s kB RSS %s->%s kB%s" % (
            a.label, a.mode, a.lines, r, nbytes, res["write_s"],
            ("%.3fs" % wall) if wall else "NONE", res["client_cpu_s"], res["client_cpu_pct"],
            res["hwm_kb_before"], res["hwm_kb_after"], res["rss_kb_before"], res["rss_kb_after"],
            " DISCONNECTED" if res["disconnected"] else ""), flush=True)
        for p, e in res["extra"].items():
            print("    extra pid %s (%s): cpu=%ss HWM=%s kB" % (p, e["name"], e["cpu_s"], e["hwm_kb"]), flush=True)
        if a.json_out:
            with open(a.json_out, "a") as f:
                f.write(json.dumps(res) + "\n")
        if c.closed_at is not None:
            break
    if a.hold:
        time.sleep(a.hold)
    # what the client said (besides done-token PONGs), for debugging
    with open(os.path.join(os.environ.get("TMPDIR", "/tmp"), "floodsrv-last-client-lines.txt"), "w") as f:
        f.write("\n".join(c.rx_log) + "\n")
    try:
        c.sendl("ERROR :Closing link (benchmark finished)")
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    sock.close()


if __name__ == "__main__":
    main()
