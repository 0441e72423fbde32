#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 that holds every piece of data for a fixed delay in each direction,
so that loopback behaves like a link with a real round trip (20 ms each way: 40 ms per round
trip). Bytes are neither changed nor reordered, and the delay does not limit the throughput.

Usage: latency_proxy.py UPSTREAM_PORT [DELAY_MS]
Prints the port it listens on, then relays until it is killed."""

import asyncio
import sys


async def relay(reader, writer, delay):
    # Each piece leaves `delay` seconds after it arrived, however busy the link is.
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def receive():
        while True:
            data = await reader.read(65536)
            await queue.put((loop.time() + delay, data))
            if not data:
                return

    async def send():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(data)
            await writer.drain()

    try:
        await asyncio.gather(receive(), send())
    except (ConnectionError, asyncio.IncompleteReadError):
        pass
    finally:
        writer.close()


async def main():
    upstream_port = int(sys.argv[1])
    delay = (int(sys.argv[2]) if len(sys.argv) > 2 else 20) / 1000

    async def accept(client_reader, client_writer):
        try:
            upstream_reader, upstream_writer = await asyncio.open_connection("127.0.0.1", upstream_port)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(relay(client_reader, upstream_writer, delay),
                             relay(upstream_reader, client_writer, delay),
                             return_exceptions=True)

    server = await asyncio.start_server(accept, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
