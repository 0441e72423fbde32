#!/usr/bin/env python3
"""Times each weather request of one assistant session against curl fetching the same address
fresh, in one run. The session's command and curl's come as JSON argument vectors (no shell).

Usage: weather_session.py SESSIONS CURL_RUNS SESSION_COMMAND_JSON CURL_COMMAND_JSON LINE...
Each session types the LINEs one by one; a request's time runs from its line being written to
the next prompt. Prints one line per request number with its median, curl's median, and the
ratio of the second and later requests to curl (their connection is the first one's)."""

import json
import os
import select
import statistics
import subprocess
import sys
import time

PROMPT = b"Marie: "


def read_until_prompt(process, deadline=30.0):
    output = b""
    end = time.monotonic() + deadline
    while not output.endswith(PROMPT):
        left = end - time.monotonic()
        if left <= 0 or not select.select([process.stdout], [], [], left)[0]:
            raise SystemExit("no prompt from the assistant; it wrote:\n" + output.decode(errors="replace"))
        piece = os.read(process.stdout.fileno(), 65536)
        if not piece:
            raise SystemExit("the assistant ended early; it wrote:\n" + output.decode(errors="replace"))
        output += piece
    return output


def one_session(command, lines):
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        read_until_prompt(process)
        times = []
        for line in lines:
            start = time.perf_counter()
            process.stdin.write(line.encode() + b"\n")
            process.stdin.flush()
            answer = read_until_prompt(process)
            times.append((time.perf_counter() - start) * 1000)
            if b" pour " not in answer:
                raise SystemExit("no report for " + line + ":\n" + answer.decode(errors="replace"))
        return times
    finally:
        process.stdin.close()
        process.wait(timeout=30)


def fresh_curl(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def main():
    sessions, curl_runs = int(sys.argv[1]), int(sys.argv[2])
    session_command, curl_command = json.loads(sys.argv[3]), json.loads(sys.argv[4])
    lines = sys.argv[5:]
    fresh_curl(curl_command)  # warm-up: caches, the proxy's first connection
    per_request = [[] for _ in lines]
    curl_times = []
    # Interleaved, so that a busy machine slows both sides alike.
    for _ in range(sessions):
        for index, spent in enumerate(one_session(session_command, lines)):
            per_request[index].append(spent)
        for _ in range(max(1, curl_runs // sessions)):
            curl_times.append(fresh_curl(curl_command))
    curl_median = statistics.median(curl_times)
    for index, times in enumerate(per_request):
        print(f"request {index + 1}: {statistics.median(times):.1f} ms (median of {len(times)})")
    print(f"curl, fresh each time: {curl_median:.1f} ms (median of {len(curl_times)})")
    kept = statistics.median([spent for times in per_request[1:] for spent in times])
    print(f"ratio requests 2+ / fresh curl: {kept / curl_median:.2f} (target at most 0.5)")


if __name__ == "__main__":
    main()
