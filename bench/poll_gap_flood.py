#!/usr/bin/env python3
"""The worst gap between two polls of a station whose web page is flooded, in each face that
serves the page (vesk-cli serve, the monitor, the INDI driver), against the same face left
alone in the same run. Each face gets a generated history, the simulated board, "Web" enabled
on a free port and a 1 s poll period; once it polls, a quiet span is measured, then a span in
which 16 clients keep asking for the CSV of a range without records (a walk through the whole
history) and the 6M series, each waiting for its answer before its next request. The gaps are
read from the record dates the face appended to its history file (each poll's record reaches the
disk before the next poll starts).

Run by hand (never part of the test suite), after a build with the INDI driver:
    bench/poll_gap_flood.py [--build build] [--days 365] [--seconds 20] [--clients 16]
                            [--faces serve,monitor,indi]
"""

import argparse
import http.client
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

RECORD = 80  # bytes of one history record, its date (days since 1899-12-30) first
HEADER = 8


def dates(history):
    with open(history, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<I", data, 4)[0]
    return [struct.unpack_from("<d", data, HEADER + i * RECORD)[0] for i in range(count)]


def log_texts(folder):
    texts = []
    for name in sorted(glob.glob(os.path.join(folder, "Log_*.txt"))):
        with open(name, encoding="latin-1") as f:
            texts.extend(f.read().splitlines())
    return texts


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"poll_gap_flood: no {what} after {seconds} s")
        time.sleep(0.1)


def served_port(folder):
    for text in log_texts(folder):
        at = text.find("Web page served on 127.0.0.1:")
        if at >= 0:
            return int(text[at + len("Web page served on 127.0.0.1:"):].split()[0])
    return 0


def polled(folder):
    return sum("GetData-> " in text for text in log_texts(folder))


def flood(port, clients, seconds):
    """Clients asking until the span ends; the answers each got, by status."""
    end = time.monotonic() + seconds
    answers = {}
    lock = threading.Lock()
    targets = [f"http://127.0.0.1:{port}/api/history.csv?from=2001-01-01&to=2001-01-02",
               f"http://127.0.0.1:{port}/api/series?window=6M&columns=1200"]

    def client(number):
        turn = number
        while time.monotonic() < end:
            try:
                with urllib.request.urlopen(targets[turn % 2], timeout=60) as answer:
                    answer.read()
                    status = answer.status
            except urllib.error.HTTPError as e:
                status = e.code
            except (OSError, http.client.HTTPException):
                status = 0
            with lock:
                answers[status] = answers.get(status, 0) + 1
            turn += 1

    threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return answers


def record_count(history):
    with open(history, "rb") as f:
        return struct.unpack("<I", f.read(HEADER)[4:])[0]


def worst_gap(history, first, end):
    """The longest time in seconds between two of the records first to end (the one before
    first included, so a span that begins with a long wait counts it)."""
    inside = dates(history)[max(first - 1, 0):end]
    return max((b - a) * 86400 for a, b in zip(inside, inside[1:])) if len(inside) > 1 else None


class Serve:
    def __init__(self, bin_dir, folder):
        self.folder = folder
        self.process = subprocess.Popen(
            [os.path.join(bin_dir, "vesk-cli"), "serve", "--folder", folder, "--port", "3",
             "--interval", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.data = folder

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(60)


class Monitor:
    def __init__(self, bin_dir, folder):
        self.folder = folder
        self.data = folder
        shutil.copy2(os.path.join(bin_dir, "vesk-monitor"), os.path.join(folder, "vesk-monitor"))
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.process = subprocess.Popen([os.path.join(folder, "vesk-monitor")], cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        # The session's end: the history saved, the monitor closed.
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(60)


class Indi:
    def __init__(self, bin_dir, folder):
        self.folder = folder
        self.port = str(free_port())
        home = os.path.join(folder, "home")
        self.data = os.path.join(home, ".indi", "vesk")
        os.makedirs(self.data)
        shutil.move(os.path.join(folder, "DatasVesk.bin"), self.data)
        shutil.copy2(os.path.join(folder, "VeskLevel.ini"), self.data)
        env = dict(os.environ, HOME=home)
        env.pop("INDICONFIG", None)
        self.env = env
        self.process = subprocess.Popen(["indiserver", "-p", self.port, "-u",
                                         os.path.join(folder, "indiserver"),
                                         os.path.join(bin_dir, "indi_vesk_weather")], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: self.get("DEVICE_PORT.PORT"), 20, "INDI driver")
        self.set("DEVICE_PORT.PORT=" + os.path.join(folder, "ports", "COM3"))
        self.set("CONNECTION.CONNECT=On")
        wait_for(lambda: self.get("CONNECTION.CONNECT") == "On", 60, "INDI connection")
        self.set("WEATHER_UPDATE.PERIOD=1")

    def get(self, prop):
        r = subprocess.run(["indi_getprop", "-p", self.port, "-t", "2", "Vesk Weather." + prop],
                           capture_output=True, text=True, env=self.env)
        return r.stdout.split("=", 1)[1].strip() if "=" in r.stdout else ""

    def set(self, assignment):
        subprocess.run(["indi_setprop", "-p", self.port, "Vesk Weather." + assignment],
                       check=True, env=self.env)

    def stop(self):
        self.set("CONNECTION.DISCONNECT=On")
        wait_for(lambda: self.get("CONNECTION.DISCONNECT") == "On", 60, "INDI disconnection")
        self.process.terminate()
        self.process.wait(30)


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


FACES = {"serve": Serve, "monitor": Monitor, "indi": Indi}


def measure(name, bin_dir, args):
    folder = tempfile.mkdtemp(prefix=f"vesk-gap-{name}-")
    sim = face = None
    try:
        subprocess.run([os.path.join(bin_dir, "vesk-cli"), "history", "generate", "--days",
                        args.days, "--period", "10", os.path.join(folder, "DatasVesk.bin")],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "VeskLevel.ini"), "w", newline="") as ini:
            # Fast mode (1 s) for the monitor; no look-up of the public address.
            ini.write("[Misc]\r\nSpeed=1\r\nIpEchoUrl=http://127.0.0.1:9/\r\n")
            ini.write("[Web]\r\nEnabled=1\r\nPort=0\r\n")
        sim = subprocess.Popen([os.path.join(bin_dir, "vesk-board-sim"), "--port", "3",
                                "--folder", folder], stdout=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(os.path.join(folder, "ports", "COM3")), 10, "board")
        started = time.monotonic()
        face = FACES[name](bin_dir, folder)
        port = wait_for(lambda: served_port(face.data), 120, "web page")
        wait_for(lambda: polled(face.data) >= 3, 120, "polls")
        first_poll = time.monotonic() - started

        history = os.path.join(face.data, "DatasVesk.bin")
        quiet_start = record_count(history)
        time.sleep(args.seconds)
        flood_start = record_count(history)
        answers = flood(port, args.clients, args.seconds)
        flood_end = record_count(history)
        face.stop()
        face = None
        quiet = worst_gap(history, quiet_start, flood_start)
        flooded = worst_gap(history, flood_start, flood_end)
        return first_poll, quiet, flooded, answers
    finally:
        for p in (face.process if face else None, sim):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--days", default="365", help="history length in days")
    parser.add_argument("--seconds", type=float, default=20.0, help="each span measured")
    parser.add_argument("--clients", type=int, default=16)
    parser.add_argument("--faces", default="serve,monitor,indi")
    args = parser.parse_args()
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    print(f"{'face':8} {'start to 3rd poll':>17} {'worst gap quiet':>16} {'worst gap flooded':>18}"
          f" {'ratio':>6} {'in periods':>10}  answers")
    for name in args.faces.split(","):
        first, quiet, flooded, answers = measure(name, bin_dir, args)
        # No poll at all during the flood: the gap is the whole span at least.
        gap = f"{flooded:17.2f}s" if flooded else f"{'>' + str(args.seconds):>17}s"
        ratio = f"{flooded / quiet:6.2f}" if quiet and flooded else f"{'-':>6}"
        periods = f"{flooded:10.2f}" if flooded else f"{'>' + str(args.seconds):>10}"
        print(f"{name:8} {first:16.1f}s {quiet:15.2f}s {gap} {ratio} {periods}"
              f"  {dict(sorted(answers.items()))}", flush=True)


if __name__ == "__main__":
    main()
