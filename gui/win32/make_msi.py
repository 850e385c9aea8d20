#!/usr/bin/python3
"""Builds the Windows installer from gridcollect.wxs with wixl (Debian's msitools), the same
bytes from the same inputs: the files it packs and the clock it reads are at EPOCH, the
product code follows from the version, and the package code from what the package holds.

    make_msi.py --version 1.0.0 --exe gridcollect.exe --icon gridcollect.ico --epoch EPOCH OUT
"""

import argparse
import datetime
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
WXS = os.path.join(HERE, "gridcollect.wxs")
NAMESPACE = uuid.UUID("9a6d3c52-7f1e-5b84-a0c3-2e5f8d9b1c47")  # the project's own


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        sys.exit("make_msi.py: %s failed (exit %d):\n%s%s"
                 % (command[0], done.returncode, done.stdout, done.stderr))
    return done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("output")
    opts = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        digest = hashlib.sha256(opts.version.encode())
        staged = {}
        for name, path in (("Exe", opts.exe), ("Icon", opts.icon), ("Source", WXS)):
            staged[name] = os.path.join(work, os.path.basename(path))
            shutil.copyfile(path, staged[name])
            os.utime(staged[name], (opts.epoch, opts.epoch))  # the cabinet keeps file times
            with open(staged[name], "rb") as f:
                digest.update(f.read())
        product = str(uuid.uuid5(NAMESPACE, "product " + opts.version)).upper()
        package = str(uuid.uuid5(NAMESPACE, "package " + digest.hexdigest())).upper()
        msi = os.path.join(work, "gridcollect.msi")
        # A frozen clock: the summary's times come from it.
        clock = datetime.datetime.fromtimestamp(opts.epoch, datetime.timezone.utc)
        env = dict(os.environ, TZ="UTC", DONT_FAKE_MONOTONIC="1")
        # wixl finds the files by names relative to where it runs.
        run(["faketime", clock.strftime("%Y-%m-%d %H:%M:%S"), "wixl", "--arch", "x64",
             "-D", "Version=" + opts.version, "-D", "ProductCode=" + product, "-D",
             "Exe=" + os.path.basename(staged["Exe"]), "-D",
             "Icon=" + os.path.basename(staged["Icon"]), "-o", msi,
             os.path.basename(staged["Source"])], env=env, cwd=work)

        # wixl gives each package a random code, the summary's revision number: ours instead,
        # written over it in place (the same length).
        info = run(["msiinfo", "suminfo", msi])
        found = re.search(r"Revision number \(UUID\): (\{[0-9A-F-]{36}\})", info)
        with open(msi, "rb") as f:
            data = f.read()
        if not found or data.count(found.group(1).encode()) != 1:
            sys.exit("make_msi.py: the package code wixl wrote is not where it was expected")
        data = data.replace(found.group(1).encode(), ("{%s}" % package).encode())
        with open(opts.output + ".part", "wb") as f:
            f.write(data)
        os.replace(opts.output + ".part", opts.output)


if __name__ == "__main__":
    main()
