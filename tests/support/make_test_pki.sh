#!/bin/sh
# Makes the test PKI in folder $1 with the openssl command (test_pki.h says what it holds).
# The folder is made whole or not at all: the files are written aside and moved into place.
set -e
out="$1"
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cd "$out.tmp"

days=3650
printf '%s\n' 'basicConstraints=critical,CA:TRUE,pathlen:0' 'keyUsage=critical,keyCertSign,cRLSign' \
  'subjectKeyIdentifier=hash' 'authorityKeyIdentifier=keyid,issuer' > intermediate.ext
printf '%s\n' 'basicConstraints=critical,CA:FALSE' \
  'keyUsage=critical,digitalSignature,keyEncipherment' 'subjectKeyIdentifier=hash' \
  'authorityKeyIdentifier=keyid,issuer' > leaf.ext
{ cat leaf.ext; echo 'subjectAltName=DNS:alice.example.com'; } > alice.ext

# root NAME CN: a self-signed CA.
root() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.crt" -days $days \
    -subj "/CN=$2" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

# issue NAME SUBJECT ISSUER SERIAL EXTFILE [DAYS]: a new key, its request and a certificate.
issue() {
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA "$3.crt" -CAkey "$3.key" -set_serial "$4" \
    -days "${6:-$days}" -extfile "$5" -out "$1.crt" 2>/dev/null
}

root ca 'Test CA'
root other_ca 'Other CA'
issue intermediate '/CN=Test Intermediate CA' ca 100 intermediate.ext
issue alice '/CN=alice/emailAddress=alice@example.com' ca 1001 alice.ext
openssl x509 -req -in alice.csr -CA ca.crt -CAkey ca.key -set_serial 1002 -days -1 \
  -extfile leaf.ext -out alice_expired.crt 2>/dev/null
issue bob '/CN=bob' ca 1003 leaf.ext
issue carol '/CN=carol' ca 1004 leaf.ext
issue dave '/CN=dave' intermediate 2001 leaf.ext
# eve is issued by a certificate that may sign certificates by its key usage but is no CA by
# its basic constraints, and is sent with it.
printf '%s\n' 'basicConstraints=critical,CA:FALSE' 'keyUsage=critical,keyCertSign,digitalSignature' \
  'subjectKeyIdentifier=hash' 'authorityKeyIdentifier=keyid,issuer' > not_a_ca.ext
issue not_a_ca '/CN=Not A CA' ca 1005 not_a_ca.ext
issue eve '/CN=eve' not_a_ca 1006 leaf.ext
cat eve.crt not_a_ca.crt > eve_chain.crt
# Names alice, but issued by a CA that nobody trusts.
issue mallory '/CN=alice' other_ca 7 leaf.ext

# What OpenSSL makes from these for suites that cannot call OpenSSL themselves (those of the
# Windows build): public keys, alice's key in its PKCS#1 form, RSA-OAEP (SHA-256) wraps of a
# known key (test_pki.h: kWrappedKey), carol's signature of a known message (kSignedMessage)
# and alice's request changed after it was signed.
for who in alice carol; do
  openssl pkey -in $who.key -pubout -out $who.pub
done
openssl pkey -in alice.key -pubout -outform DER -out alice.pub.der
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

# The test servers' TLS certificates, issued by Test CA on EC keys (quick handshakes): one for
# 127.0.0.1 and localhost, one naming another host, and one for localhost issued by the first,
# which is no CA, sent with that issuer.
tls() {
  printf '%s\n' "subjectAltName=$2" 'basicConstraints=CA:FALSE' 'extendedKeyUsage=serverAuth' \
    > "$1.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$1.key" \
    -out "$1.csr" -subj "/CN=$1" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA "$3.crt" -CAkey "$3.key" -set_serial "$4" -days $days \
    -extfile "$1.ext" -out "$1.crt" 2>/dev/null
  rm "$1.csr"
}
tls tls_server 'IP:127.0.0.1,DNS:localhost' ca 3001
tls tls_wrong_host 'DNS:other.invalid' ca 3002
tls tls_leaf_issued 'IP:127.0.0.1,DNS:localhost' tls_server 3003
cat tls_leaf_issued.crt tls_server.crt > tls_leaf_issued_chain.crt

rm -f ./*.ext ./*.srl
cd ..
rm -rf "$out"
mv "$out.tmp" "$out"
