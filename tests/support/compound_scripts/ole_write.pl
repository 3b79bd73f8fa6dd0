# Writes a compound file with OLE::Storage_Lite (an independent implementation, 512-byte
# sectors).  usage: ole_write.pl OUT [STREAM PAYLOAD]...   STREAM is "name" or "storage\name".
use strict;
use OLE::Storage_Lite;
my ($out, @args) = @ARGV;
my @root;
my %dirs;
while (@args) {
    my ($name, $payload) = splice(@args, 0, 2);
    open(my $fh, '<:raw', $payload) or die "cannot read $payload";
    local $/;
    my $data = <$fh>;
    $data = '' unless defined $data;
    close($fh);
    my @parts = split(/\\/, $name);
    my $file = OLE::Storage_Lite::PPS::File->new(OLE::Storage_Lite::Asc2Ucs($parts[-1]), $data);
    if (@parts == 1) { push @root, $file; }
    else { push @{$dirs{$parts[0]}}, $file; }
}
for my $dir (sort keys %dirs) {
    push @root, OLE::Storage_Lite::PPS::Dir->new(OLE::Storage_Lite::Asc2Ucs($dir), undef, undef, $dirs{$dir});
}
my $root = OLE::Storage_Lite::PPS::Root->new(undef, undef, \@root);
$root->save($out) or die "cannot save $out";
