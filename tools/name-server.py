#!/usr/bin/env python3
"""The suite's own name server: answers every query on UDP port 53 of one
address, so that the tool's lookups meet the resolver's answers on purpose
and never leave the namespace.

  a name under servfail.invalid    SERVFAIL           (Windows: 11002 try again)
  a name under nodata.invalid      no error, no data  (11004 no data)
  a name under silent.invalid      no answer at all   (the resolver gives up)
  any other name                   NXDOMAIN           (11001 host not found)

localhost and the machine's own name come from /etc/hosts before a query is
sent. Usage: name-server.py ADDRESS READY_FILE (the file is made once the
socket is bound).
"""
import socket
import sys

SERVFAIL, NXDOMAIN = 2, 3
FLAG_RESPONSE, FLAG_AUTHORITATIVE, FLAG_RECURSION = 0x8000, 0x0400, 0x0180


def question_end(query):
    """The offset after the question's name, type and class; None if cut short."""
    pos = 12
    while pos < len(query):
        length = query[pos]
        if length == 0:
            end = pos + 5
            return end if end <= len(query) else None
        if length & 0xC0:
            return None
        pos += 1 + length
    return None


def query_name(query, end):
    labels, pos = [], 12
    while query[pos]:
        labels.append(query[pos + 1:pos + 1 + query[pos]].decode("ascii", "replace").lower())
        pos += 1 + query[pos]
    return ".".join(labels)


def under(name, zone):
    return name == zone or name.endswith("." + zone)


def answer(query):
    """The reply to one query, or None for none."""
    if len(query) < 12 or query[4:6] != b"\x00\x01":
        return None
    end = question_end(query)
    if end is None:
        return None
    name = query_name(query, end)
    if under(name, "silent.invalid"):
        return None
    if under(name, "servfail.invalid"):
        rcode = SERVFAIL
    elif under(name, "nodata.invalid"):
        rcode = 0
    else:
        rcode = NXDOMAIN
    flags = FLAG_RESPONSE | FLAG_AUTHORITATIVE | FLAG_RECURSION | rcode
    flags |= int.from_bytes(query[2:4], "big") & 0x0100  # recursion desired, echoed
    # The question comes back; no answer, authority or additional records.
    return query[0:2] + flags.to_bytes(2, "big") + b"\x00\x01" + b"\x00" * 6 + query[12:end]


def main():
    address, ready = sys.argv[1], sys.argv[2]
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, 53))
    open(ready, "w").close()
    while True:
        query, peer = sock.recvfrom(4096)
        reply = answer(query)
        if reply is not None:
            sock.sendto(reply, peer)


if __name__ == "__main__":
    main()
