#!/bin/sh
# Makes the test PKI of the krcrypto engine tests in folder $1 (see openssl_fixture.h).
set -e
out="$1"
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"
ca_ext="-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 3650 \
  -subj '/CN=Test CA' $ca_ext 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.crt -days 3650 \
  -subj '/CN=Other CA' $ca_ext 2>/dev/null
echo "subjectAltName=DNS:alice.example.com" > alice.ext
openssl req -newkey rsa:2048 -nodes -keyout alice.key -out alice.csr \
  -subj '/CN=alice/emailAddress=alice@example.com' 2>/dev/null
openssl x509 -req -in alice.csr -CA ca.crt -CAkey ca.key -set_serial 1001 -days 3650 \
  -extfile alice.ext -out alice.crt 2>/dev/null
openssl x509 -req -in alice.csr -CA ca.crt -CAkey ca.key -set_serial 1002 -days -1 \
  -out alice_expired.crt 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout carol.key -out carol.csr -subj '/CN=carol' 2>/dev/null
openssl x509 -req -in carol.csr -CA ca.crt -CAkey ca.key -set_serial 1003 -days 3650 \
  -out carol.crt 2>/dev/null
# bob, for the crypto wrapper suites of the Windows build (tests/crypto/test_pki_win.cc).
openssl req -newkey rsa:2048 -nodes -keyout bob.key -out bob.csr -subj '/CN=bob' 2>/dev/null
openssl x509 -req -in bob.csr -CA ca.crt -CAkey ca.key -set_serial 1004 -days 3650 \
  -out bob.crt 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout mallory.key -out mallory.csr -subj '/CN=alice' \
  2>/dev/null
openssl x509 -req -in mallory.csr -CA other.crt -CAkey other.key -set_serial 7 -days 3650 \
  -out mallory.crt 2>/dev/null
# What OpenSSL makes from these for the engine to read: the public keys, alice's key in its
# PKCS#1 form, RSA-OAEP (SHA-256)
# wraps of a known 32-byte key, a signature of a known message and a request changed after
# it was signed.
openssl pkey -in alice.key -pubout -out alice.pub
openssl pkey -in alice.key -pubout -outform DER -out alice.pub.der
openssl pkey -in carol.key -pubout -out carol.pub
openssl pkey -in alice.key -traditional -out alice_pkcs1.key
printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' > wrapped.key
for who in alice carol; do
  openssl pkeyutl -encrypt -pubin -inkey $who.pub -in wrapped.key -out wrapped_for_$who.bin \
    -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256
done
printf 'the signed message' | openssl dgst -sha256 -sign carol.key -out carol_signed.sig
openssl req -in alice.csr -outform DER -out alice.csr.der
sed 's/alice/alicf/' alice.csr.der > tampered.der
openssl req -inform DER -in tampered.der -out tampered.csr 2>/dev/null
cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
