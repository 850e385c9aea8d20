// Each of a page's scripts against the CRC-32 it was made with, for it and the service worker.
/* exported gridcollectIntact */

var gridcollectCrcTable = [];
for (var n = 0; n < 256; ++n) {
  var c = n;
  for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  gridcollectCrcTable[n] = c;
}

// zlib's CRC-32 of text.encode("utf-16-le").
function gridcollectCrc(text) {
  var crc = -1;
  for (var i = 0; i < text.length; ++i) {
    var unit = text.charCodeAt(i);
    crc = gridcollectCrcTable[(crc ^ unit) & 0xff] ^ (crc >>> 8);
    crc = gridcollectCrcTable[(crc ^ (unit >>> 8)) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ -1) >>> 0;
}

// Whether every text that `sums` ("name=hex name=hex …") names is there with its sum.
function gridcollectIntact(texts, sums) {
  var named = sums.split(' ');
  for (var i = 0; i < named.length; ++i) {
    var pair = named[i].split('=');
    var text = texts[pair[0]];
    if (typeof text !== 'string' || gridcollectCrc(text).toString(16) !== pair[1]) return false;
  }
  return true;
}
