#!/usr/bin/perl
# symbol_check.pl PREFIX
#
# Checks every shared library installed under PREFIX against its installed headers, both
# ways:
#   - each exported symbol names only what the library's headers declare (libmevhelp: the
#     headers under include/mevhelp; libNAME: those under include/NAME), and nothing of the
#     standard library, fmt, spdlog, Boost or a "detail" namespace;
#   - each name that the headers mark for export (a *_API or *_INTERFACE macro) is exported.
# Prints the number of exported symbols of each library; exits 1 when a check fails.
use strict;
use warnings;
use File::Find;

my $prefix = shift or die "usage: symbol_check.pl PREFIX\n";
my ($libdir) = grep { -d } map { "$prefix/$_" } qw(lib lib64 lib/x86_64-linux-gnu);
die "no library folder under $prefix\n" unless $libdir;

# Names the linker or the C runtime put into every shared library.
my %linker_names = map { $_ => 1 } qw(_init _fini _edata _end __bss_start);
my %foreign = map { $_ => 1 } qw(std __gnu_cxx __cxxabiv1 fmt spdlog boost detail);

sub header_text {
  my ($dir) = @_;
  my $text = '';
  find(sub {
         return unless /\.h$/;
         open my $in, '<', $_ or die "$File::Find::name: $!\n";
         local $/;
         $text .= <$in>;
       }, $dir);
  $text =~ s{//[^\n]*}{}g;
  return $text;
}

# The last name that a demangled symbol declares, with every qualification, as a list of
# components ("XMLEV::CXMLHandler::Parse(char const*)" gives XMLEV, CXMLHandler, Parse).
sub components {
  my ($symbol) = @_;
  $symbol =~ s/^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for|virtual thunk to|non-virtual thunk to|guard variable for) //;
  $symbol =~ s/\[abi:[^\]]*\]//g;
  1 while $symbol =~ s/<[^<>]*>//g;
  1 while $symbol =~ s/\([^()]*\)//g;
  $symbol =~ s/\s+const$//;
  my @words = split /\s+/, $symbol;
  my @parts = split /::/, $words[-1] // '';
  s/^~// for @parts;
  s/^operator.*/operator/ for @parts;
  return @parts;
}

my $failed = 0;
opendir my $dh, $libdir or die "$libdir: $!\n";
for my $file (sort grep { /^lib.*\.so$/ } readdir $dh) {
  my $path = "$libdir/$file";
  (my $name = $file) =~ s/^lib(.*)\.so$/$1/;
  my $include = "$prefix/include/$name";
  unless (-d $include) {
    print "$file: no headers in $include\n";
    $failed = 1;
    next;
  }
  my $headers = header_text($include);
  my %declared = map { $_ => 1 } ($headers =~ /\b([A-Za-z_][A-Za-z0-9_]*)\b/g);

  my @symbols = grep { length } split /\n/, `nm -D --defined-only -C "$path"`;
  die "nm failed on $path\n" if $?;
  my (@strays, %exported);
  for my $line (@symbols) {
    my ($type, $symbol) = $line =~ /^\S*\s+(\S)\s+(.*)$/ or next;
    next if $linker_names{$symbol};
    # A static variable inside an exported function of a class template ("f()::x" and its
    # guard variable) belongs to the function's body; its binding (GNU unique) keeps it
    # exported whatever the version script says.
    next if $symbol =~ /\)( const)?::[A-Za-z_][A-Za-z0-9_]*$/;
    my @parts = components($symbol);
    $exported{$_} = 1 for @parts;
    my @bad = grep { $foreign{$_} || /^_/ || !$declared{$_} } @parts;
    push @strays, $symbol if @bad || !@parts;
  }

  # What the headers mark for export: "X_API ... name(" and "class X_API Name".
  (my $code = $headers) =~ s/^\s*#[^\n]*//mg;
  my @marked;
  push @marked, $1 while $code =~ /\b[A-Z0-9]+_(?:API|INTERFACE)\s+[^;{}()]*?([A-Za-z_][A-Za-z0-9_]*)\s*\(/g;
  push @marked, $1 while $code =~ /\b(?:class|struct)\s+[A-Z0-9]+_(?:API|INTERFACE)\s+([A-Za-z_][A-Za-z0-9_]*)/g;
  my %seen;
  my @missing = grep { !$seen{$_}++ && !$exported{$_} } @marked;

  printf "%-20s %4d exported symbols\n", $file, scalar @symbols;
  if (@strays) {
    $failed = 1;
    printf "  %d outside the documented interface, for example:\n", scalar @strays;
    print "    $_\n" for @strays[0 .. ($#strays < 19 ? $#strays : 19)];
  }
  if (@missing) {
    $failed = 1;
    print "  marked for export in the headers but not exported: @missing\n";
  }
}
closedir $dh;
print $failed ? "symbol check FAILED\n" : "symbol check passed\n";
exit $failed;
