namespace sb {}
